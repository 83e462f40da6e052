#pragma once
#include "core/base/BuildConfig.h"
#include "core/base/Types.h"

// Flags of the engine's start-up and loading that the core reads.

// Set by the package loader while a package is opened or loaded: pool
// requests then go to GlobalAllocator, and during a replayed load the heap
// sends its requests to the volatile block.
extern UBOOL PackageLoadBypass;
// Switch "ll": the boot replays its recorded file reads.
extern UBOOL LinearLoadReplay;
// Switch "sle": the boot records its file reads.
extern UBOOL LinearLoadRecord;

extern INT EngineStarted;   // set near the beginning of the engine start
extern UBOOL EngineActive;  // set by the engine start, cleared by a fatal error
extern UBOOL EngineReady;   // set by the engine start, never cleared
extern UBOOL EngineRunning; // on while the main loop runs
// The engine has a local player with a screen: set by the start-up and
// never cleared on the console, where every boot is a client.
extern UBOOL EngineIsClient;
// The engine serves a game to others without a local player: never set on
// the console.
extern UBOOL EngineIsServer;
extern UBOOL ScriptingEnabled;

// The map named on the command line, without its extension; set by the
// command-line set-up (launch/CommandLineSwitches.h). The localisation
// preload upper-cases it in place.
constexpr INT START_MAP_NAME_SIZE = 256;
extern TCHAR StartMapName[START_MAP_NAME_SIZE];
// Set while the start map is the menu map.
extern BYTE MenuMapMode;
// A listen boot ("?Listen" in the line: this console hosts a network game)
// and a joined boot ("?port=": it joins one); set by the command-line
// set-up, read by map loading.
extern UBOOL ListenSwitch;
extern UBOOL JoinedSwitch;


// The command-line text that the start-up joins from the program's
// arguments; the switch parsers read it.
constexpr INT COMMAND_LINE_SIZE = 16384;
const TCHAR* GetCommandLineText();
// Replaces the text (cut at COMMAND_LINE_SIZE - 1 characters).
void SetCommandLineText(const TCHAR* Text);
// The arguments after the program name, joined with single blanks.
void SetCommandLineFromArgs(INT ArgC, const TCHAR* const* ArgV);

// The object system's saved-game switches: a game is saved while the first
// is on and loaded while the second is on.
extern UBOOL SavingGameMode;
extern UBOOL LoadingGameMode;

// The engine start's load selectors: a package loader admits names and
// exports that carry object flag 0x10000 (first selector) or 0x20000
// (second). Both are on in every run.
extern UBOOL LoadSelectorA;
extern UBOOL LoadSelectorB;
// Set by the platform layer right after it seals the package loaders: class
// loads only find from then on.
extern UBOOL PlatformLoadingClosed;

// Set by InitCore, cleared by ExitCore: the core's localisation and its
// saved-game archives are there (core/base/CoreHost.h).
extern UBOOL CoreStarted;

// The engine's serialisation switches: bit 3 (value 8) is set while a
// model serialises without its materials.
extern DWORD GSerializeFlags;

// Runs the console's pending system callbacks during long operations (the
// package loaders call it) through the core's host (core/base/CoreHost.h);
// an exit request may end the program inside.
void PollSystemCallbacks();
