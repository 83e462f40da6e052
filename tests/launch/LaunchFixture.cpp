#include "tests/launch/LaunchFixture.h"
#include "platform/HostProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

std::string FLaunchTest::BuiltProgram(const char* Name)
{
	char Path[4096];
	if (PlatformExecutablePath(Path, sizeof(Path)) <= 0)
		return "";
	std::string P = Path;
	P = P.substr(0, P.rfind('/'));
	return P.substr(0, P.rfind('/')) + "/" + Name;
}

int FLaunchTest::SpawnModule(const std::string& Program, const std::vector<std::string>& Args,
	const std::vector<std::string>& Settings, const std::string& Output)
{
	std::vector<std::string> Env;
	for (char** E = environ; *E; E++)
	{
		std::string Entry = *E;
		std::string Name = Entry.substr(0, Entry.find('=') + 1);
		bool Replaced = Name == "QOR_EDRAM_FD=" || Name == "QOR_STATE_REPORT=";
		for (const std::string& S : Settings)
			Replaced = Replaced || S.compare(0, Name.size(), Name) == 0;
		if (!Replaced)
			Env.push_back(Entry);
	}
	for (const std::string& S : Settings)
		if (S.back() != '=')
			Env.push_back(S);
	Env.push_back("QOR_STATE_REPORT=1");
	std::vector<char*> EnvP;
	for (std::string& E : Env)
		EnvP.push_back(E.data());
	EnvP.push_back(nullptr);
	std::vector<const char*> ArgP{Program.c_str()};
	for (const std::string& A : Args)
		ArgP.push_back(A.c_str());
	ArgP.push_back(nullptr);

	posix_spawn_file_actions_t Actions;
	posix_spawn_file_actions_init(&Actions);
	posix_spawn_file_actions_addopen(&Actions, 1, Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	posix_spawn_file_actions_adddup2(&Actions, 1, 2);
	pid_t Pid = 0;
	if (posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, (char* const*)ArgP.data(), EnvP.data()) != 0)
		Pid = 0;
	posix_spawn_file_actions_destroy(&Actions);
	return (int)Pid;
}
