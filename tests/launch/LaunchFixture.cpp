/*
 * Launch tests start built programs as child processes through these helpers; the blocking run is
 * the plain start followed by a wait on the child's id.
 */
#include "tests/launch/LaunchFixture.h"
#include "platform/HostProcess.h"
#include "tests/support/FreshProcess.h"

#include <sys/wait.h>


std::string FLaunchTest::BuiltProgram(const char* Name)
{
	char Path[4096];
	if (PlatformExecutablePath(Path, sizeof(Path)) <= 0)
		return "";
	std::string P = Path;
	// Two cuts, file name then folder: /b/tests/run gives /b/tests, then /b, so "qoron" becomes
	// /b/qoron.
	P = P.substr(0, P.rfind('/'));
	return P.substr(0, P.rfind('/')) + "/" + Name;
}

std::string FLaunchTest::ReplayNoWaitSetting()
{
	const char* Own = getenv("QOR_REPLAY_NO_WAIT");
	return std::string("QOR_REPLAY_NO_WAIT=") + (Own ? Own : "1");
}

int FLaunchTest::SpawnModule(const std::string& Program, const std::vector<std::string>& Args,
	const std::vector<std::string>& Settings, const std::string& Output)
{
	// A module never inherits the test runner's graphics memory, and
	// always reports its state.
	std::vector<std::string> All{"QOR_EDRAM_FD=", "QOR_STATE_REPORT=1"};
	All.insert(All.end(), Settings.begin(), Settings.end());
	return SpawnWithSettings(Program, Args, All, Output);
}

bool FLaunchTest::RunModuleToEnd(const std::string& Program, const std::vector<std::string>& Args,
	const std::vector<std::string>& Settings, const std::string& Output)
{
	const int Pid = SpawnModule(Program, Args, Settings, Output);
	// On Linux -1 does not read as a normal exit, so a waitpid that fails and leaves it untouched
	// answers false.
	int Status = -1;
	if (Pid > 0)
		waitpid(Pid, &Status, 0);
	return Pid > 0 && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}
