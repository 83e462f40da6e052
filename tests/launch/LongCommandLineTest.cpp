// The real module started with arguments longer than its command line: it
// says which of them it could not read instead of dropping them quietly.
#include "tests/launch/LaunchFixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <chrono>
#include <thread>
#include <vector>

TEST_F(FLaunchTest, ALongMapUrlNamesTheSwitchesTheLineLost)
{
	// 1,100 characters of map URL, then the switch that would end the run.
	std::string Url = "M01_BEACH.jexmap?Name=";
	Url += std::string(1100 - Url.size(), 'n');
	ASSERT_EQ(Url.size(), 1100u);

	std::string Output = Root + "/long_line.txt";
	const pid_t Pid = SpawnModule(BuiltProgram("qoron"), {Url, "-autoexit"}, {"QOR_DISC0=" + DiscDir, "QOR_FRAME_DIR="},
		Output);
	ASSERT_NE(Pid, 0);

	int Status = 0;
	bool Exited = false;
	auto Finished = [&] { return Exited || (Exited = waitpid(Pid, &Status, WNOHANG) == Pid); };
	// The cut is told before the engine starts; without "-autoexit" the
	// module then starts and stays in its main loop.
	EXPECT_TRUE(WaitUntil([&] { return Finished() || Get(Output).find("Engine state:") != std::string::npos; }, 60))
		<< Get(Output);
	EXPECT_FALSE(Exited) << "the module ended by itself: " << Get(Output);
	if (!Exited)
	{
		kill(Pid, SIGTERM);
		if (!WaitUntil(Finished, 60))
		{
			kill(Pid, SIGKILL);
			waitpid(Pid, &Status, 0);
			FAIL() << "the module did not quit: " << Get(Output);
		}
	}
	EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status << " " << Get(Output);

	std::string Out = Get(Output);
	EXPECT_NE(Out.find("The command line is cut at 1023 characters (the arguments make 1110). Not read: the last 77 of "
					   "the 1100 characters of argument 1 (\"M01_BEACH.jexmap?Name=nn...\"); argument 2 \"-autoexit\"; "
					   "the module runs without them.\n"),
		std::string::npos)
		<< Out;
	EXPECT_LT(Out.find("The command line is cut"), Out.find("Engine state:")) << Out;
}
