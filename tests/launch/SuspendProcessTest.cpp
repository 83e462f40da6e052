// The online module in its main loop, suspended and resumed by the host's
// signals as the console's power switch would, then told to quit.
#include "tests/launch/LaunchFixture.h"
#include "launch/EngineStart.h"
#include "tests/launch/CacheFiles.h"

#include <signal.h>
#include <sys/wait.h>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

namespace
{
	char ProcessState(pid_t Pid)
	{
		std::ifstream In("/proc/" + std::to_string(Pid) + "/stat");
		std::string Line;
		std::getline(In, Line);
		size_t Close = Line.rfind(')');
		return Close != std::string::npos && Close + 2 < Line.size() ? Line[Close + 2] : '?';
	}

	size_t CountFrameLines(const std::string& Text)
	{
		size_t Count = 0;
		for (size_t At = Text.find("Frame "); At != std::string::npos; At = Text.find("Frame ", At + 1))
			Count++;
		return Count;
	}
}

TEST_F(FLaunchTest, SignalsSuspendAndResumeTheRunningModule)
{
	// A map with a display-list cache in the volatile block, loaded by a
	// boot that replays the map.
	std::vector<BYTE> Geometry(5000, 0x42), Texture(700, 0x24);
	UseRoot(DATA_ROOT_Host);
	WriteCacheFiles(&LaunchFileManager, "ON_MEMU.DSL", Geometry, Texture);
	ASSERT_FALSE(Get(HostDir + "/ON_MEMU.DSX").empty());

	std::string Output = Root + "/out.txt";
	const pid_t Pid =
		SpawnModule(BuiltProgram("qoron"), {"Menumap0.jexmap", "-HOST", "-ll"}, {"QOR_HOST0=" + HostDir}, Output);
	ASSERT_NE(Pid, 0);

	int Status = 0;
	bool Exited = false;
	auto Finished = [&] { return Exited || (Exited = waitpid(Pid, &Status, WNOHANG) == Pid); };
	// Booted and in its main loop.
	EXPECT_TRUE(WaitUntil([&] { return Finished() || Get(Output).find("Engine state:") != std::string::npos; }, 30));
	ASSERT_FALSE(Exited) << Get(Output);

	// The suspend reaches the power callback in the loop, which then stops
	// the process; the resume lets it go on.
	kill(Pid, SIGTSTP);
	EXPECT_TRUE(WaitUntil([&] { return Finished() || ProcessState(Pid) == 'T'; }, 30)) << Get(Output);
	kill(Pid, SIGCONT);
	EXPECT_TRUE(WaitUntil([&] { return Finished() || ProcessState(Pid) != 'T'; }, 30));
	std::this_thread::sleep_for(std::chrono::milliseconds(200));
	ASSERT_FALSE(Finished()) << "the module ended after the resume: " << Get(Output);

	kill(Pid, SIGTERM);
	if (!WaitUntil(Finished, 30))
	{
		kill(Pid, SIGKILL);
		waitpid(Pid, &Status, 0);
		FAIL() << "the module did not quit: " << Get(Output);
	}
	EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status << " " << Get(Output);
	EXPECT_NE(Get(Output).find("Exiting at the system's request"), std::string::npos) << Get(Output);
}

// Both modules booted as the main job boots (no load stream, so no
// display-list cache to reload): after a suspend and a resume the frames
// tick again.
TEST_F(FLaunchTest, ResumedModulesTickAgain)
{
	for (const char* Module : {"qoron", "qoroff"})
	{
		SCOPED_TRACE(Module);
		const std::string Output = Root + "/" + Module + ".txt";
		const pid_t Pid = SpawnModule(BuiltProgram(Module), {"M01_BEACH.jexmap"},
			{std::string("QOR_DISC0=") + QOR_SAMPLE_DISC0, "QOR_STATE_EVERY=5"}, Output);
		ASSERT_NE(Pid, 0);
		int Status = 0;
		bool Exited = false;
		auto Finished = [&] { return Exited || (Exited = waitpid(Pid, &Status, WNOHANG) == Pid); };
		EXPECT_TRUE(WaitUntil([&] { return Finished() || CountFrameLines(Get(Output)) > 0; }, 30));

		kill(Pid, SIGTSTP);
		EXPECT_TRUE(WaitUntil([&] { return Finished() || ProcessState(Pid) == 'T'; }, 30));
		const size_t Before = CountFrameLines(Get(Output));
		kill(Pid, SIGCONT);
		EXPECT_TRUE(WaitUntil([&] { return Finished() || CountFrameLines(Get(Output)) > Before + 1; }, 30))
			<< "no frame after the resume: " << Get(Output);
		EXPECT_FALSE(Finished()) << Get(Output);

		kill(Pid, SIGTERM);
		if (!WaitUntil(Finished, 30))
		{
			kill(Pid, SIGKILL);
			waitpid(Pid, &Status, 0);
			ADD_FAILURE() << "the module did not quit";
		}
		EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status << " " << Get(Output);
	}
}
