#pragma once
#include "core/base/Types.h"
#include "platform/Clock.h"

class FArchive;
class UClass;
class UObject;

// The core's view of the program around it: what the core asks of the
// launcher (or of a test or fuzz harness) during long operations, fatal
// errors and loading. The launcher installs its own at start-up; a harness
// installs one that keeps a failed input. The base class polls nothing,
// shuts nothing down and loads nothing itself; its localisation of Core
// error texts and its saved-game archives (the memory-image manager's own
// reader and writer) are the core's once InitCore has run, none before.
//
// The pointer is kept out of the memory image: it points at code, and the
// host it names outlives every boot pass.
class FCoreHost
{
public:
	virtual ~FCoreHost() = default;

	// Runs the console's pending system callbacks (PollSystemCallbacks); an
	// exit request may end the program inside.
	virtual void PollSystemCallbacks() {}
	// Run once when the first error is reported: every object's shutdown
	// after an error.
	virtual void ShutdownAfterError() {}
	// Run by FatalExit just before the program ends; if it returns, the
	// program ends as usual.
	virtual void BeforeFatalExit() {}
	// The localised text of a key in the "Errors" section of "Core", or
	// null (the key is then used as it is).
	virtual const TCHAR* LocalizeCoreError(const TCHAR* Key);
	// Loads an object by path for an object-reference import that found
	// none; null when it cannot.
	virtual UObject* LoadObjectForImport(UClass* Class, const TCHAR* Path, DWORD LoadFlags)
	{
		(void)Class;
		(void)Path;
		(void)LoadFlags;
		return nullptr;
	}
	// Where saved games are read and written while LoadingGameMode or
	// SavingGameMode is on; null fails as a missing file does.
	virtual FArchive* CreateSavedGameReader();
	virtual FArchive* CreateSavedGameWriter();
	// The seed of the random generator that the engine's start-up sets
	// (SeedRandom): the cycle counter, unless the host fixes one so that a
	// run can be repeated.
	virtual DWORD RandomSeed();
	// The seed that the sound engine's start gives the same generator: the
	// calendar time in seconds, unless the host fixes one (as above).
	virtual DWORD CalendarSeed();
	// The local date and time that GetLocalTime answers: the console's
	// real-time clock, unless the host fixes one. The day of week is 0 for
	// Sunday.
	virtual FPlatformLocalTime LocalTime();
};

// Never null.
extern FCoreHost* CoreHost;
// Installs a host; null puts the base class back.
void SetCoreHost(FCoreHost* Host);
