// A frame of the replay run: the offline module plays the stored input on
// the sample mission (as the replay tests do) for 240 frames with its
// frames written as PNG files; the last one, the player walking towards
// the doorway with the terrain's plateau in the corner of its view, is
// compared pixel for pixel with tests/launch/replay/M01_BEACH_frame240.png
// (QOR_GOLDEN_UPDATE=1 writes it afresh).
#include "tests/launch/LaunchFixture.h"
#include "tests/support/GoldenPicture.h"

#include <algorithm>
#include <filesystem>
#include <sys/wait.h>

namespace
{
	class FReplayFrameProcessTest : public FLaunchTest
	{
	};
}

TEST_F(FReplayFrameProcessTest, TheReplaysFrame240ShowsTheTerrainAsStored)
{
	namespace fs = std::filesystem;
	const std::string Frames = Root + "/replay_frames";
	fs::create_directories(Frames);
	const std::string Output = Root + "/replay_frames.txt";
	const pid_t Pid = SpawnModule(BuiltProgram("qoroff"), {"M01_BEACH.jexmap"},
		{std::string("QOR_DISC0=") + QOR_SAMPLE_DISC0, std::string("QOR_INPUT=") + QOR_REPLAY_DIR + "/M01_BEACH.input", "QOR_SEED=20061",
			"QOR_LOCAL_TIME=2006-06-01 12:00:00", "QOR_RUN_FRAMES=240", "QOR_FRAME_DIR=" + Frames, "QOR_STATE_REPORT=", "QOR_RECORD_INPUT=",
			"QOR_INPUT_RESUME=", "QOR_WINDOW="},
		Output);
	ASSERT_NE(Pid, 0);
	int Status = 0;
	bool Exited = false;
	auto Finished = [&] { return Exited || (Exited = waitpid(Pid, &Status, WNOHANG) == Pid); };
	if (!WaitUntil(Finished, 60))
	{
		kill(Pid, SIGKILL);
		waitpid(Pid, &Status, 0);
		FAIL() << "the replay did not end: " << Get(Output);
	}
	ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status << " " << Get(Output);

	// The names count the frames presented from the boot on: the last is
	// the run's frame 240.
	std::vector<std::string> Names;
	for (const fs::directory_entry& E : fs::directory_iterator(Frames))
		Names.push_back(E.path().filename().string());
	ASSERT_FALSE(Names.empty());
	std::sort(Names.begin(), Names.end());
	std::vector<uint8_t> Rgb;
	ASSERT_TRUE(ReadGoldenPng(Frames + "/" + Names.back(), 480, 272, &Rgb)) << Names.back();
	CompareWithGoldenPicture(QOR_REPLAY_DIR, QOR_GOLDEN_OUT, "M01_BEACH_frame240", Rgb, 480, 272);
}
