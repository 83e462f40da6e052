#include "core/base/CoreHost.h"
#include "core/base/CoreGlobals.h"
#include "core/base/PlatformTime.h"
#include "core/config/Localize.h"
#include "core/files/PSPMSFileManager.h"
#include "platform/Clock.h"

#include <cstring>

namespace
{
	FCoreHost BareCoreHost;
}

FCoreHost* CoreHost = &BareCoreHost;

void SetCoreHost(FCoreHost* Host)
{
	CoreHost = Host ? Host : &BareCoreHost;
}

namespace
{
	// The words of the object system's error keys when the Core
	// localisation has none (a disc without it, or a start that fails
	// before it is read): a player reads what went wrong with which file.
	struct FCoreErrorWords
	{
		const TCHAR* Key;
		const TCHAR* Text;
	};
	const FCoreErrorWords CoreErrorWords[] = {
		{"BinaryFormat", "%s is damaged or is no package this engine reads"},
		{"FileNotFound", "%s is not in the game's folders"},
		{"OpenFailed", "%s cannot be opened"},
		{"PackageNotFound", "the package %s is not in the game's folders"},
		{"FilenameToPackage", "%s names no package"},
		{"LinkerExists", "the package %s is being loaded twice"},
		{"OldVersion", "%s was made by an older version of the engine"},
		{"FailedImport", "a package needs the %s %s, which is missing"},
		{"FailedImportPrivate", "a package needs the %s %s, which its own package keeps to itself"},
		{"FailedCreate", "the %s %s is not in its package"},
		{"Abstract", "%s cannot be made: its class %s is abstract"},
		{"NotPackaged", "the %s %s cannot be made outside a package"},
		{"NotWithin", "the %s %s cannot be made inside a %s, which is no %s"},
		{"SaveWarning", "%s could not be written"},
		{"ObjectNotFound", "there is no %s in %s"},
		{"ConfigNotFound", "the ini files name no object for %s"},
		{"History", "History"},
	};
}

const TCHAR* FCoreHost::LocalizeCoreError(const TCHAR* Key)
{
	if (!CoreStarted || !Key)
		return nullptr;
	// The localisation's text (the key itself before the engine starts,
	// empty when it has none), else the words above.
	const TCHAR* Text = Localize("Errors", Key, "Core", nullptr, 1);
	if (Text && *Text && strcmp(Text, Key) != 0)
		return Text;
	for (const FCoreErrorWords& Words : CoreErrorWords)
		if (strcmp(Words.Key, Key) == 0)
			return Words.Text;
	return nullptr;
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
