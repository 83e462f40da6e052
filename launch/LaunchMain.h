#pragma once
#include "core/Script.h"
#include "launch/CommandLineSwitches.h"

// main: builds the command line once, starts the exit-callback thread and
// runs the reboot loop, each pass of which boots the whole engine.

// The command line of a start without arguments.
extern const TCHAR DefaultBootCommandLine[];
// Inserted after the map of a line with the switch "ssk".
extern const TCHAR SkirmishOptionsText[];

// Set when the module started without arguments, cleared when it started
// with any: the front end reads the first, the loading-image choice reads
// and clears the second.
extern BYTE FirstStartFlag;
extern BYTE FirstStartImageFlag;

// The options record: the front end leaves it in graphics memory before a
// reboot; every pass copies it back. The movie volume is its 32-bit word
// at offset 56.
constexpr INT   OPTIONS_RECORD_SIZE = 256;
constexpr DWORD OPTIONS_RECORD_OFFSET = 0x1DFF00;
extern BYTE OptionsRecordCopy[OPTIONS_RECORD_SIZE];
extern INT  MovieVolume;

// DiscardResult (core/Script.h): 1 KiB of 16-byte aligned scratch memory
// from the engine heap, taken at every pass: script tokens whose value
// nobody wants run into it.

// Asks main to boot again when the main loop ends (the engine's
// request-exit flag ends the loop). A plain exit never reboots.
extern UBOOL RebootRequested;
// Boot passes run since the module started.
extern INT BootPassCount;

// The command line from the arguments: with the program's path alone the
// default line and both first-start flags; otherwise the arguments after
// the first joined by single blanks (cut at 1023 characters), the skirmish
// options inserted when the line has "ssk", and both flags cleared.
void BuildCommandLine(INT ArgC, const TCHAR* const* ArgV);
// Inserts SkirmishOptionsText after the first ".jexmap" (no case) of Line
// when the line has the switch "ssk"; the result is cut at Size - 1
// characters. A line without ".jexmap" stays as it is.
void InsertSkirmishOptions(TCHAR* Line, INT Size);

// main itself, run on "user_main": answers 0 when the program is to end.
INT LaunchMain(INT ArgC, const TCHAR* const* ArgV);

// Forgets everything that lives in the engine heap (names, objects, class
// objects, pools, configuration, file managers made in it, ...) so that
// the heap can be cleared. Idempotent.
void ForgetEngineMemory();

// Whether the data device holds the game's folder; prints what is missing
// when it does not.
UBOOL CheckGameData();
