/*
 * Runs benchmark work in a separate process: one function starts this program again through the
 * shell and picks a result line from its output, the other sets up a child's folder, environment,
 * replay input and clock, then boots the module. Environment and clock are process-wide, so they
 * must be set before the module starts.
 */
#include "bench/ReplayFramesChild.h"
#include "launch/LaunchMain.h"
#include "launch/ModuleEntry.h"
#include "platform/Clock.h"
#include "platform/InputRecording.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

std::string BenchChildLine(const char* Environment, const char* Flag, const char* Prefix)
{
	const std::string Command = std::string(Environment) + " '" + BenchProgramPath() + "' " + Flag;
	FILE* P = popen(Command.c_str(), "r");
	if (!P)
		return "";
	std::string Found;
	char Line[512];
	// A later match replaces an earlier one, and the kept text includes its newline. Lines over
	// 511 characters arrive in pieces, each tested as a line.
	while (fgets(Line, sizeof(Line), P))
		if (strncmp(Line, Prefix, strlen(Prefix)) == 0)
			Found = Line;
	return pclose(P) == 0 ? Found : "";
}

int RunBeachChild(const char* Name, EBuildConfig Config, int Frames, const std::function<void(const std::string& Folder)>& Prepare)
{
	std::string Template = std::string("/tmp/") + Name + "_XXXXXX";
	// mkdtemp replaces the six X's in place, so Template holds the real path afterwards.
	if (!mkdtemp(Template.data()))
		return -1;
	const std::string Folder = Template, Host = Folder + "/host", Ms = Folder + "/ms";
	std::filesystem::create_directory(Host);
	std::filesystem::create_directory(Ms);
	setenv("QOR_DISC0", QOR_SAMPLE_DISC0, 1);
	setenv("QOR_HOST0", Host.c_str(), 1);
	setenv("QOR_MS0", Ms.c_str(), 1);
	setenv("QOR_RUN_FRAMES", std::to_string(Frames).c_str(), 1);
	setenv("QOR_SEED", "20061", 1);
	setenv("QOR_LOCAL_TIME", "2006-06-01 12:00:00", 1);
	std::string Why;
	if (!PlatformInputStartReplay(QOR_REPLAY_INPUT, Why))
	{
		fprintf(stderr, "%s\n", Why.c_str());
		std::filesystem::remove_all(Folder);
		return -1;
	}
	Prepare(Folder);
	PlatformSetManualClock(true, 1000000);
	PlatformSetManualDelays(true);
	// As the module's own main starts it.
	BuildConfig = Config;
	const char* Args[] = {Config == BUILD_Offline ? "qoroff" : "qoron", "M01_BEACH.jexmap"};
	const int Result = ModuleStart(2, Args, &LaunchMain);
	std::filesystem::remove_all(Folder);
	return Result;
}
