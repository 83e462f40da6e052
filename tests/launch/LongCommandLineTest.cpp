// The real module started with arguments longer than its command line: it
// says which of them it could not read instead of dropping them quietly.
#include "tests/launch/LaunchFixture.h"
#include "platform/HostProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
	std::string ModuleBesideTests(const char* Name)
	{
		char Path[4096];
		if (PlatformExecutablePath(Path, sizeof(Path)) <= 0)
			return "";
		std::string P = Path;
		P = P.substr(0, P.rfind('/'));
		return P.substr(0, P.rfind('/')) + "/" + Name;
	}

}

TEST_F(FLaunchTest, ALongMapUrlNamesTheSwitchesTheLineLost)
{
	// 1,100 characters of map URL, then the switch that would end the run.
	std::string Url = "M01_BEACH.jexmap?Name=";
	Url += std::string(1100 - Url.size(), 'n');
	ASSERT_EQ(Url.size(), 1100u);

	std::string Output = Root + "/long_line.txt";
	std::string Module = ModuleBesideTests("qoron");
	std::vector<std::string> Env;
	for (char** E = environ; *E; E++)
		if (strncmp(*E, "QOR_EDRAM_FD=", 13) != 0 && strncmp(*E, "QOR_DISC0=", 10) != 0 &&
			strncmp(*E, "QOR_FRAME_DIR=", 14) != 0)
			Env.push_back(*E);
	Env.push_back("QOR_DISC0=" + DiscDir);
	Env.push_back("QOR_STATE_REPORT=1");
	std::vector<char*> EnvP;
	for (std::string& E : Env)
		EnvP.push_back(E.data());
	EnvP.push_back(nullptr);
	const char* Args[] = {Module.c_str(), Url.c_str(), "-autoexit", nullptr};

	posix_spawn_file_actions_t Actions;
	posix_spawn_file_actions_init(&Actions);
	posix_spawn_file_actions_addopen(&Actions, 1, Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	posix_spawn_file_actions_adddup2(&Actions, 1, 2);
	pid_t Pid = 0;
	ASSERT_EQ(posix_spawn(&Pid, Module.c_str(), &Actions, nullptr, (char* const*)Args, EnvP.data()), 0);
	posix_spawn_file_actions_destroy(&Actions);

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
