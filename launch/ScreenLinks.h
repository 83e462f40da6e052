#pragma once
#include "core/base/Types.h"

// What the boot screens and the movie player take from the rest of the
// launcher. The boot pass sets these; the defaults suit a bare start and
// the tests.

// 1 while main plays the logo movie: fixed volume, only L and R together skip.
extern BYTE  MovieLogoMode;
// The movie volume of the options record, 0 to 5. Copied from the options
// record (which survives a memory image) at every boot pass, so it is kept
// out of the image: a restore would bring back the saving boot's volume.
extern INT   MovieVolumeLevel;
// The first-start flag that is restored with a memory image (it lies in
// the image's section); main sets it with the command line, the loading
// image's choice reads and clears it.
extern BYTE  LoadingImageFirstStart;

// The hooks are set by main (InstallScreenLinks, launch/LaunchMain.h) and
// point at code, so they stay out of the memory image.
// The system language: 1 English, 2 French, 3 Spanish. Null: 1.
extern INT   (*ScreenLanguageHook)();
// The exit callback's request. Null: never.
extern UBOOL (*ScreenExitRequestedHook)();
// Ends the game. Null: the movie player returns to its caller.
extern void  (*ScreenExitGameHook)();
// Runs the system's pending callbacks on this thread (not the exit
// handling). Null: nothing.
extern void  (*ScreenCheckCallbacksHook)();

// The hooks' answers with their defaults.
INT   ScreenLanguage();
UBOOL ScreenExitRequested();
void  ScreenCheckCallbacks();
