#pragma once
#include "core/Types.h"

// What the boot screens and the movie player take from the rest of the
// launcher. The boot pass sets these; the defaults suit a bare start and
// the tests.

// 1 while main plays the logo movie: fixed volume, only L and R together skip.
extern BYTE  MovieLogoMode;
// The movie volume of the options record, 0 to 5.
extern INT   MovieVolumeLevel;
// The first-start flag that is restored with a memory image; the loading
// image's choice reads and clears it.
extern BYTE  LoadingImageFirstStart;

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
