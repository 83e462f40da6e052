/*
 * Starts child processes with an altered environment, waits for their result and lists the
 * pictures they leave. RunThisTestProgram builds on SpawnWithSettings, which only starts the child
 * and leaves the waiting to its caller. SettledFramePictures polls WrittenFramePictures until two
 * listings have the same length.
 */
#include "tests/support/FreshProcess.h"
#include "platform/HostProcess.h"

#include <algorithm>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

int SpawnWithSettings(const std::string& Program, const std::vector<std::string>& Args,
	const std::vector<std::string>& Settings, const std::string& Output)
{
	std::vector<std::string> Env;
	for (char** E = environ; *E; E++)
	{
		const std::string Entry = *E;
		// The name keeps its '=', so a setting for "DIR=" does not match an entry "DIRS=/tmp".
		const std::string Name = Entry.substr(0, Entry.find('=') + 1);
		bool Replaced = false;
		for (const std::string& S : Settings)
			Replaced = Replaced || S.compare(0, S.find('=') + 1, Name) == 0;
		if (!Replaced)
			Env.push_back(Entry);
	}
	for (const std::string& S : Settings)
		if (S.back() != '=')
			Env.push_back(S);
	// EnvP points into the strings of Env, so Env must be complete by now; a later push_back could
	// move them.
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
	// Duplicating descriptor 1 after it is opened makes both streams share one file offset, so
	// neither overwrites the other.
	posix_spawn_file_actions_adddup2(&Actions, 1, 2);
	pid_t Pid = 0;
	// Program is taken as a path, without a search through PATH. A failed start is turned into 0,
	// whatever was left in Pid.
	if (posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, (char* const*)ArgP.data(), EnvP.data()) != 0)
		Pid = 0;
	posix_spawn_file_actions_destroy(&Actions);
	return (int)Pid;
}

int RunThisTestProgram(const char* Test, const std::string& Dir, const std::vector<std::string>& Settings)
{
	char Self[4096];
	if (PlatformExecutablePath(Self, sizeof(Self)) <= 0)
		return -1;
	const pid_t Pid = SpawnWithSettings(Self, {std::string("--gtest_filter=") + Test}, Settings, Dir + "/child.log");
	if (Pid == 0)
		return -1;
	int Status = 0;
	if (waitpid(Pid, &Status, 0) != Pid || !WIFEXITED(Status))
		return -1;
	return WEXITSTATUS(Status);
}

std::vector<std::filesystem::path> WrittenFramePictures(const std::filesystem::path& Dir)
{
	std::vector<std::filesystem::path> Names;
	for (const std::filesystem::directory_entry& E : std::filesystem::directory_iterator(Dir))
		Names.push_back(E.path());
	// A directory iterator promises no order, so sorting by path makes the result repeatable.
	std::sort(Names.begin(), Names.end());
	return Names;
}

std::vector<std::filesystem::path> SettledFramePictures(const std::filesystem::path& Dir)
{
	std::vector<std::filesystem::path> Names = WrittenFramePictures(Dir);
	for (int Try = 0; Try < 50; Try++)
	{
		usleep(20000);
		std::vector<std::filesystem::path> Again = WrittenFramePictures(Dir);
		if (Again.size() == Names.size())
			break;
		Names = Again;
	}
	return Names;
}
