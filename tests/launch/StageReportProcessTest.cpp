// The run's report of its stages as the executables give it: qoron plays a
// stored walk with QOR_STAGE_REPORT=1, the contact sheet and the sound
// file on, and its output holds one "Stage:" line a stage in the run's
// order (compared with the stored lines beside the input, the sound's
// place aside; QOR_REPLAY_UPDATE=1 writes them afresh), its sheet the
// pictures of those stages (compared pixel for pixel with the stored
// sheet; QOR_GOLDEN_UPDATE=1), its frame folder each stage's frame beside
// the every-Nth ones, and its end one loudness line a stage over the
// stage's span of the sound file.
//
// The walk is named once, below: the mission's winning walk into the
// complete page, its save and the menu map after it (the order, the
// kills, the objectives, the mission's end, the profile's save and a
// level's boot inside the run).
#include "tests/launch/LaunchFixture.h"
#include "tests/support/GoldenPicture.h"

#include <sys/wait.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	namespace fs = std::filesystem;

	// The stored walk: its input in the replay folder, the module's
	// arguments and the frames played. Its stored lines are
	// "<input's stem>.stages" and its sheet "<stem>_contact_sheet.png".
	struct FStageWalk
	{
		const char* Input;
		std::vector<std::string> Args;
		int Frames;
	};
	const FStageWalk StageWalk = {"Completed.input", {"M01_BEACH.jexmap?Diff=1?QTP=1"}, 2260};

	class FStageReportProcessTest : public FLaunchTest
	{
	protected:
		static std::string Stem() { return fs::path(StageWalk.Input).stem().string(); }

		// The lines of Text that begin with Head.
		static std::vector<std::string> LinesOf(const std::string& Text, const std::string& Head)
		{
			std::vector<std::string> Lines;
			std::istringstream In(Text);
			for (std::string Line; std::getline(In, Line);)
				if (Line.rfind(Head, 0) == 0)
					Lines.push_back(Line);
			return Lines;
		}
	};
}

TEST_F(FStageReportProcessTest, TheWalksStagesComeInOrderWithTheirPicturesAndTheirSound)
{
	const std::string Input = std::string(QOR_REPLAY_DIR) + "/" + StageWalk.Input;
	if (!fs::exists(Input))
		GTEST_SKIP() << StageWalk.Input << " is not stored yet";
	const std::string Frames = Root + "/frames", Sheet = Root + "/sheet.png", Wav = Root + "/sound.wav", Out = Root + "/stages.txt";
	fs::create_directories(Frames);
	const int Pid = SpawnModule(BuiltProgram("qoron"), StageWalk.Args,
		{std::string("QOR_DISC0=") + QOR_SAMPLE_DISC0, "QOR_MS0=" + MsDir, "QOR_INPUT=" + Input, "QOR_SEED=20061",
			"QOR_LOCAL_TIME=2006-06-01 12:00:00", "QOR_RUN_FRAMES=" + std::to_string(StageWalk.Frames), "QOR_STAGE_REPORT=1",
			"QOR_CONTACT_SHEET=" + Sheet, "QOR_AUDIO_WAV=" + Wav, "QOR_FRAME_DIR=" + Frames, "QOR_FRAME_EVERY=100000",
			"QOR_STATE_REPORT=", "QOR_RECORD_INPUT=", "QOR_INPUT_RESUME=", "QOR_WINDOW=", ReplayNoWaitSetting()},
		Out);
	ASSERT_GT(Pid, 0);
	int Status = -1;
	waitpid(Pid, &Status, 0);
	const std::string Output = ReadWholeFile(Out);
	ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Output;

	// The stage lines, their sound's place aside, which never goes back.
	std::vector<std::string> Stages;
	uint64_t Last = 0;
	for (std::string Line : LinesOf(Output, "Stage: "))
	{
		const size_t Sound = Line.rfind(" (sound at sample ");
		ASSERT_NE(Sound, std::string::npos) << Line;
		const uint64_t Sample = std::strtoull(Line.c_str() + Sound + 18, nullptr, 10);
		EXPECT_GE(Sample, Last) << Line;
		Last = Sample;
		Stages.push_back(Line.substr(0, Sound));
	}
	std::string Joined;
	for (const std::string& Line : Stages)
		Joined += Line + "\n";
	const std::string Stored = std::string(QOR_REPLAY_DIR) + "/" + Stem() + ".stages";
	if (getenv("QOR_REPLAY_UPDATE"))
		WriteWholeFile(Stored, Joined);
	EXPECT_EQ(Joined, ReadWholeFile(Stored)) << Output;
	for (const char* Kind : {"level ", "page ", "objective ", "squad order at ", "killed ", "mission won", "saved as save "})
		EXPECT_NE(Joined.find(Kind), std::string::npos) << Kind;

	// The sheet: every stage's picture while they fit.
	const std::vector<std::string> Told = LinesOf(Output, "Contact sheet: ");
	ASSERT_EQ(Told.size(), 1u) << Output;
	int Cells = 0, Of = 0;
	ASSERT_EQ(sscanf(Told[0].c_str() + Told[0].find(" (") + 2, "%d of %d", &Cells, &Of), 2) << Told[0];
	EXPECT_EQ(Of, (int)Stages.size());
	EXPECT_EQ(Cells, (int)Stages.size());
	const int Columns = Cells < 4 ? Cells : 4, Rows = (Cells + 3) / 4;
	const int Width = 4 + Columns * 244, Height = 4 + Rows * 140;
	std::vector<uint8_t> Rgb;
	ASSERT_TRUE(ReadGoldenPng(Sheet, Width, Height, &Rgb)) << Sheet;
	CompareWithGoldenPicture(QOR_REPLAY_DIR, QOR_GOLDEN_OUT, (Stem() + "_contact_sheet").c_str(), Rgb, Width, Height);

	// Beside frame 0 (every 100000th), the stages' frames were written.
	size_t Written = 0;
	for (const auto& Entry : fs::directory_iterator(Frames))
		Written += Entry.path().extension() == ".png";
	EXPECT_GT(Written, 1u);
	EXPECT_LE(Written, Stages.size() + 1);

	// One loudness line a stage, in the same order; a stage that lasts
	// half a second or more is heard.
	const std::vector<std::string> Loudness = LinesOf(Output, "Stage sound: ");
	ASSERT_EQ(Loudness.size(), Stages.size()) << Output;
	for (size_t i = 0; i < Stages.size(); i++)
	{
		const std::string& Line = Loudness[i];
		EXPECT_EQ(Line.rfind("Stage sound: " + Stages[i].substr(7) + ": ", 0), 0u) << Line;
		const size_t Over = Line.rfind(" over ");
		ASSERT_NE(Over, std::string::npos) << Line;
		if (std::strtod(Line.c_str() + Over + 6, nullptr) < 0.5)
			continue;
		const size_t Level = Line.rfind(": ", Over);
		EXPECT_GT(std::strtod(Line.c_str() + Level + 2, nullptr), -60.0) << Line;
		EXPECT_EQ(Line.find("silent"), std::string::npos) << Line;
	}
}
