// The replay run's frames: the offline module plays the stored input on
// the sample mission (as the replay tests do) for 420 frames with its
// frames written as PNG files. Three of them are compared pixel for pixel
// with pictures under tests/launch/replay/ (QOR_GOLDEN_UPDATE=1 writes
// them afresh): frame 30, the opening scene's camera fading in under room
// A's skylight, through which the parallax sky is seen; frame 240, the
// player walking towards the doorway with the terrain's plateau in the
// corner of its view and room B seen through it; frame 420, room B in its
// zone's distance fog with the pillar that its draw distance showed as
// the player came near and the room's emitters. Beside the pictures, what
// each must show is checked by itself: no wholly black frame once the
// fade has begun, the fade brightening, the sky's blue, the snow's flakes
// and the fog's grey, and the HUD's info panel in the first 4 s only.
#include "tests/launch/LaunchFixture.h"
#include "tests/support/GoldenPicture.h"

#include <algorithm>
#include <filesystem>
#include <sys/wait.h>

namespace
{
	constexpr int Width = 480, Height = 272;

	class FReplayFrameProcessTest : public FLaunchTest
	{
	protected:
		std::vector<std::string> Names;
		std::string Frames;

		std::vector<uint8_t> Frame(size_t Index)
		{
			std::vector<uint8_t> Rgb;
			EXPECT_LT(Index, Names.size());
			if (Index < Names.size())
				EXPECT_TRUE(ReadGoldenPng(Frames + "/" + Names[Index], Width, Height, &Rgb)) << Names[Index];
			return Rgb;
		}
	};

	// The pixels of a region that pass a test, over the region's pixels.
	template<class FTest> double Share(const std::vector<uint8_t>& Rgb, int X0, int Y0, int X1, int Y1, FTest Test)
	{
		int Passed = 0, All = 0;
		for (int y = Y0; y < Y1; y++)
			for (int x = X0; x < X1; x++, All++)
			{
				const uint8_t* P = &Rgb[(y * Width + x) * 3];
				Passed += Test(P[0], P[1], P[2]) ? 1 : 0;
			}
		return All ? (double)Passed / All : 0.0;
	}

	double MeanLevel(const std::vector<uint8_t>& Rgb)
	{
		double Sum = 0;
		for (uint8_t V : Rgb)
			Sum += V;
		return Rgb.empty() ? 0.0 : Sum / Rgb.size();
	}
}

TEST_F(FReplayFrameProcessTest, TheReplaysFramesShowTheSceneAsStored)
{
	namespace fs = std::filesystem;
	Frames = Root + "/replay_frames";
	fs::create_directories(Frames);
	const std::string Output = Root + "/replay_frames.txt";
	const pid_t Pid = SpawnModule(BuiltProgram("qoroff"), {"M01_BEACH.jexmap"},
		{std::string("QOR_DISC0=") + QOR_SAMPLE_DISC0, std::string("QOR_INPUT=") + QOR_REPLAY_DIR + "/M01_BEACH.input", "QOR_SEED=20061",
			"QOR_LOCAL_TIME=2006-06-01 12:00:00", "QOR_RUN_FRAMES=420", "QOR_FRAME_DIR=" + Frames, "QOR_STATE_REPORT=", "QOR_RECORD_INPUT=",
			"QOR_INPUT_RESUME=", "QOR_WINDOW="},
		Output);
	ASSERT_NE(Pid, 0);
	int Status = 0;
	bool Exited = false;
	auto Finished = [&] { return Exited || (Exited = waitpid(Pid, &Status, WNOHANG) == Pid); };
	if (!WaitUntil(Finished, 120))
	{
		kill(Pid, SIGKILL);
		waitpid(Pid, &Status, 0);
		FAIL() << "the replay did not end: " << Get(Output);
	}
	ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status << " " << Get(Output);

	// The names count the frames presented from the boot on (the first
	// three before the level draws): the last is the run's frame 420.
	for (const fs::directory_entry& E : fs::directory_iterator(Frames))
		Names.push_back(E.path().filename().string());
	ASSERT_GE(Names.size(), 421u);
	std::sort(Names.begin(), Names.end());
	const size_t Last = Names.size() - 1;

	// The opening scene fades in from black over its first second (frames
	// 5 to 65); from its first sixth on every frame shows something.
	const double Fading[3] = {MeanLevel(Frame(10)), MeanLevel(Frame(35)), MeanLevel(Frame(65))};
	EXPECT_LT(Fading[0], Fading[1]);
	EXPECT_LT(Fading[1], Fading[2]);
	for (size_t i = 15; i <= Last; i++)
	{
		const std::vector<uint8_t> Rgb = Frame(i);
		ASSERT_FALSE(Rgb.empty());
		EXPECT_GT(*std::max_element(Rgb.begin(), Rgb.end()), 16) << Names[i] << " is black";
	}

	// Frame 30: through the skylight at the top of the view the sky box's
	// blue and its clouds.
	const std::vector<uint8_t> Sky = Frame(30);
	EXPECT_GT(Share(Sky, 170, 12, 310, 44, [](int R, int, int B) { return B > R + 30; }), 0.3) << "the sky is seen";
	CompareWithGoldenPicture(QOR_REPLAY_DIR, QOR_GOLDEN_OUT, "M01_BEACH_frame030", Sky, Width, Height);

	// Frame 240: flakes of snow, near-white dots, over the room's walls.
	const std::vector<uint8_t> Walk = Frame(Last - 180);
	EXPECT_GT(Share(Walk, 0, 0, Width, 200, [](int R, int G, int B) { return R > 215 && G > 215 && B > 215; }), 1e-4) << "snow falls";
	CompareWithGoldenPicture(QOR_REPLAY_DIR, QOR_GOLDEN_OUT, "M01_BEACH_frame240", Walk, Width, Height);

	// Frame 420: room B's bricks under its blue-grey fog, far less red than
	// room A's bricks in frame 240.
	const std::vector<uint8_t> Fogged = Frame(Last);
	auto Red = [](int R, int, int B) { return R > B + 80; };
	EXPECT_LT(Share(Fogged, 0, 60, Width, 180, Red), Share(Walk, 0, 0, 180, 180, Red) / 4) << "room B is fogged";
	CompareWithGoldenPicture(QOR_REPLAY_DIR, QOR_GOLDEN_OUT, "M01_BEACH_frame420", Fogged, Width, Height);

	// The wargame HUD's info panel over the mission's first 4 s: its green
	// line across the screen's centre, gone once the gameplay HUD goes on.
	auto Green = [](int R, int G, int B) { return G > 200 && R < 170 && B < 170; };
	EXPECT_GT(Share(Frame(200), 180, 118, 300, 136, Green), 0.02) << "the info panel shows";
	EXPECT_EQ(Share(Fogged, 180, 118, 300, 136, Green), 0.0) << "the info panel is gone after 4 s";
}
