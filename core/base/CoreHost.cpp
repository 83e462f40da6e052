#include "core/base/CoreHost.h"
#include "core/base/CoreGlobals.h"
#include "core/base/PlatformTime.h"
#include "core/config/Localize.h"
#include "core/files/PSPMSFileManager.h"
#include "platform/Clock.h"

namespace
{
	FCoreHost BareCoreHost;
}

FCoreHost* CoreHost = &BareCoreHost;

void SetCoreHost(FCoreHost* Host)
{
	CoreHost = Host ? Host : &BareCoreHost;
}

const TCHAR* FCoreHost::LocalizeCoreError(const TCHAR* Key)
{
	return CoreStarted ? LocalizeError(Key, "Core") : nullptr;
}

FArchive* FCoreHost::CreateSavedGameReader()
{
	return CoreStarted ? PSPMSFileManager::CreateFileReader(PSPMSFileManager::Get(), 0) : nullptr;
}

FArchive* FCoreHost::CreateSavedGameWriter()
{
	return CoreStarted ? PSPMSFileManager::CreateFileWriter(PSPMSFileManager::Get(), 0) : nullptr;
}

DWORD FCoreHost::RandomSeed()
{
	return GetCycles();
}

DWORD FCoreHost::CalendarSeed()
{
	return (DWORD)PlatformCalendarTime();
}

FPlatformLocalTime FCoreHost::LocalTime()
{
	return PlatformLocalTime();
}
