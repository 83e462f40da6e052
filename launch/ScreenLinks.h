#pragma once
#include "core/base/Types.h"

// What the boot screens and the movie player take from the rest of the
// launcher. The boot pass sets these; the defaults suit a bare start and
// the tests.

// 1 while main plays the logo movie: fixed volume, only L and R together skip.
extern BYTE MovieLogoMode;
// The movie volume of the options record, 0 to 5. Copied from the options
// record (which survives a memory image) at every boot pass, so it is kept
// out of the image: a restore would bring back the saving boot's volume.
extern INT MovieVolumeLevel;
// The first-start flag that is restored with a memory image (it lies in
// the image's section); main sets it with the command line, the loading
// image's choice reads and clears it.
extern BYTE LoadingImageFirstStart;

// What the boot screens and the movie player ask of the launcher around
// them. The base class answers for a bare start and the tests: English,
// no exit request, nothing to end and no callbacks to run. Main installs
// the launcher's own (InstallScreenLinks, launch/LaunchMain.h); the pointer
// is kept out of the memory image because it points at code.
class FScreenHost
{
public:
	virtual ~FScreenHost() = default;

	// The system language: 1 English, 2 French, 3 Spanish.
	virtual INT Language() { return 1; }
	// The exit callback's request.
	virtual UBOOL ExitRequested() { return 0; }
	// Ends the game; when it returns the movie player returns to its caller.
	virtual void ExitGame() {}
	// Runs the system's pending callbacks on this thread (not the exit
	// handling).
	virtual void CheckCallbacks() {}
};

// Never null.
extern FScreenHost* ScreenHost;
// Installs a host; null puts the base class back.
void SetScreenHost(FScreenHost* Host);

// The host's answers (a language out of range counts as English).
INT ScreenLanguage();
UBOOL ScreenExitRequested();
void ScreenCheckCallbacks();
