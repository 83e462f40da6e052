// The replay's frames on any number of graphics threads: the offline module
// plays the stored input on the sample mission for 120 frames, its frames
// written as PNG files, with QOR_GRAPHICS_THREADS at 1 (the lists run on
// the game's thread), 2 and 4 (on the engine's own thread, the pixels in
// bands on the workers); the three boots write the same files, byte for
// byte.
#include "tests/launch/LaunchFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace
{
	class FReplayThreadsProcessTest : public FLaunchTest
	{
	protected:
		static std::vector<char> Bytes(const std::string& Path)
		{
			std::ifstream In(Path, std::ios::binary);
			return std::vector<char>(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
		}
	};
}

TEST_F(FReplayThreadsProcessTest, TheReplaysFramesAreTheSameOnOneTwoAndFourThreads)
{
	namespace fs = std::filesystem;
	const int Threads[3] = {1, 2, 4};
	std::string Frames[3], Output[3];
	pid_t Pids[3];
	// The three boots at once.
	for (int i = 0; i < 3; i++)
	{
		Frames[i] = Root + "/frames_" + std::to_string(Threads[i]);
		Output[i] = Frames[i] + ".txt";
		fs::create_directories(Frames[i]);
		Pids[i] = SpawnModule(BuiltProgram("qoroff"), {"M01_BEACH.jexmap"},
			{std::string("QOR_DISC0=") + QOR_SAMPLE_DISC0, std::string("QOR_INPUT=") + QOR_REPLAY_DIR + "/M01_BEACH.input", "QOR_SEED=20061",
				"QOR_LOCAL_TIME=2006-06-01 12:00:00", "QOR_RUN_FRAMES=120", "QOR_FRAME_DIR=" + Frames[i], "QOR_STATE_REPORT=", "QOR_RECORD_INPUT=",
				"QOR_INPUT_RESUME=", "QOR_WINDOW=", "QOR_GRAPHICS_THREADS=" + std::to_string(Threads[i])},
			Output[i]);
		ASSERT_NE(Pids[i], 0);
	}
	for (int i = 0; i < 3; i++)
	{
		int Status = 0;
		bool Exited = false;
		auto Finished = [&] { return Exited || (Exited = waitpid(Pids[i], &Status, WNOHANG) == Pids[i]); };
		if (!WaitUntil(Finished, 90))
		{
			kill(Pids[i], SIGKILL);
			waitpid(Pids[i], &Status, 0);
			ADD_FAILURE() << Threads[i] << " threads: the replay did not end: " << Get(Output[i]);
		}
		EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Threads[i] << " threads: " << Status << " " << Get(Output[i]);
	}

	std::vector<std::string> Names[3];
	for (int i = 0; i < 3; i++)
	{
		for (const fs::directory_entry& E : fs::directory_iterator(Frames[i]))
			Names[i].push_back(E.path().filename().string());
		std::sort(Names[i].begin(), Names[i].end());
	}
	ASSERT_GE(Names[0].size(), 100u) << "the frames of the run are written";
	for (int i = 1; i < 3; i++)
	{
		ASSERT_EQ(Names[i], Names[0]) << Threads[i] << " threads present other frames";
		int Differing = 0;
		for (const std::string& Name : Names[0])
			if (Bytes(Frames[i] + "/" + Name) != Bytes(Frames[0] + "/" + Name) && Differing++ < 3)
				ADD_FAILURE() << Name << " on " << Threads[i] << " threads differs from the one on one thread";
		EXPECT_EQ(Differing, 0) << Threads[i] << " threads";
	}
}
