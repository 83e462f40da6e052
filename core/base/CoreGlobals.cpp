/*
 * Holds the engine's start-up, loading and mode flags along with the command line, which other
 * code shares through extern variables and the accessors. The command-line text sits in one fixed
 * buffer that both setters rebuild from empty.
 */
#include "core/base/CoreGlobals.h"
#include "core/base/CoreHost.h"
#include "core/containers/CString.h"

#include <cstring>
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA UBOOL PackageLoadBypass = 0;
UBOOL LinearLoadReplay = 0;
UBOOL LinearLoadRecord = 0;
ENGINE_IMAGE_DATA INT EngineStarted = 0;
ENGINE_IMAGE_DATA UBOOL EngineActive = 0;
ENGINE_IMAGE_DATA UBOOL EngineReady = 0;
ENGINE_IMAGE_DATA UBOOL EngineRunning = 0;
ENGINE_IMAGE_DATA UBOOL EngineIsClient = 1;
ENGINE_IMAGE_DATA UBOOL EngineIsServer = 0;
ENGINE_IMAGE_DATA UBOOL ScriptingEnabled = 0;
TCHAR StartMapName[START_MAP_NAME_SIZE];
BYTE MenuMapMode = 0;
UBOOL ListenSwitch = 0;
UBOOL JoinedSwitch = 0;
EBuildConfig BuildConfig = BUILD_Online;

namespace
{
	TCHAR CommandLineText[COMMAND_LINE_SIZE];
}

const TCHAR* GetCommandLineText()
{
	return CommandLineText;
}

void SetCommandLineText(const TCHAR* Text)
{
	// Emptied first because StrCatBounded appends; Text must therefore not point into this buffer.
	CommandLineText[0] = 0;
	StrCatBounded(CommandLineText, Text ? Text : "", COMMAND_LINE_SIZE);
}

void SetCommandLineFromArgs(INT ArgC, const TCHAR* const* ArgV)
{
	CommandLineText[0] = 0;
	// Starts at 1 to skip the program name: "game", "map", "-ll" become "map -ll". A null argument
	// adds nothing but its blank.
	for (INT i = 1; i < ArgC; i++)
	{
		if (i > 1)
			StrCatBounded(CommandLineText, " ", COMMAND_LINE_SIZE);
		StrCatBounded(CommandLineText, ArgV[i] ? ArgV[i] : "", COMMAND_LINE_SIZE);
	}
}
ENGINE_IMAGE_DATA UBOOL SavingGameMode = 0;
ENGINE_IMAGE_DATA UBOOL LoadingGameMode = 0;
ENGINE_IMAGE_DATA UBOOL LoadSelectorA = 1;
ENGINE_IMAGE_DATA UBOOL LoadSelectorB = 1;
ENGINE_IMAGE_DATA UBOOL PlatformLoadingClosed = 0;
ENGINE_IMAGE_DATA UBOOL CoreStarted = 0;
ENGINE_IMAGE_DATA DWORD GSerializeFlags = 0;

void PollSystemCallbacks()
{
	// CoreHost is used without a null check, so it must be set before the first poll.
	CoreHost->PollSystemCallbacks();
}
