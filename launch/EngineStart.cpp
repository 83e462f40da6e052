#include "launch/EngineStart.h"
#include "launch/LaunchUtil.h"
#include "launch/NativeClasses.h"
#include "core/ConfigCache.h"
#include "core/CoreGlobals.h"
#include "core/CoreStartup.h"
#include "core/FatalError.h"
#include "core/PSPFileManager.h"
#include "core/PlatformTime.h"
#include "core/CoreGlobals.h"
#include "platform/Clock.h"

#include <cstring>
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA PSPFileManager     LaunchFileManager;
ENGINE_IMAGE_DATA PSPErrorDevice     LaunchErrorDevice;
ENGINE_IMAGE_DATA PSPFeedbackContext LaunchWarnDevice;
ENGINE_IMAGE_DATA void (*GameTickHook)(FLOAT DeltaTime) = nullptr;

namespace
{
	void AppendIniSwitches()
	{
		const TCHAR* Line = GetCommandLineText();
		if (strstr(Line, IniSwitchesText()))
			return;
		TCHAR Extended[COMMAND_LINE_SIZE];
		Extended[0] = 0;
		StrCatBounded(Extended, Line, COMMAND_LINE_SIZE);
		StrCatBounded(Extended, IniSwitchesText(), COMMAND_LINE_SIZE);
		SetCommandLineText(Extended);
	}
}

const TCHAR* IniSwitchesText()
{
	return IsOfflineBuild() ? " INI=pspgame.ini USERINI=pspuser.ini" : " INI=pspgamenw.ini USERINI=pspuser.ini";
}

void InitEngine(INT, const TCHAR* const*)
{
	AppendIniSwitches();
	GlobalFileManager = &LaunchFileManager;
	PlatformFileManager = &LaunchFileManager;
	PollSystemCallbacks();

	GlobalLog->Log("Begin");
	RegisterNativeClasses();
	InitCore("default", GetCommandLineText(), GlobalAllocator, &LogDevice, &LaunchErrorDevice, &LaunchWarnDevice,
	         &LaunchFileManager, &CreateConfigCacheIni, 1);
	PollSystemCallbacks();

	GlobalLog->Log("Starting Engine");
	GetSystemLanguage();
}
