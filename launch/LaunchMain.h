#pragma once
#include "core/script/Script.h"
#include "launch/CommandLineSwitches.h"

// main: builds the command line once, starts the exit-callback thread and
// runs the reboot loop, each pass of which boots the whole engine.

// The command line of a start without arguments.
extern const TCHAR DefaultBootCommandLine[];
// Inserted after the map of a line with the switch "ssk".
extern const TCHAR SkirmishOptionsText[];

// Set when the module started without arguments, cleared when it started
// with any; the front end reads it. Its twin, which a memory image brings
// back and the loading-image choice reads and clears, is
// LoadingImageFirstStart (launch/ScreenLinks.h).
extern BYTE FirstStartFlag;

// The options record: the front end leaves it in graphics memory before a
// reboot; every pass copies it back. The movie volume is its 32-bit word
// at offset 56; every pass copies it into MovieVolumeLevel
// (launch/ScreenLinks.h) for the movies.
constexpr INT OPTIONS_RECORD_SIZE = 256;
constexpr DWORD OPTIONS_RECORD_OFFSET = 0x1DFF00;
extern BYTE OptionsRecordCopy[OPTIONS_RECORD_SIZE];
// Its three volumes, signed 32-bit levels 0 to 5 (dialogue, effects, and
// music, which the movies take too), and their level on a fresh record.
constexpr INT OPTIONS_DIALOG_VOLUME = 48;
constexpr INT OPTIONS_EFFECTS_VOLUME = 52;
constexpr INT OPTIONS_MUSIC_VOLUME = 56;
constexpr INT OPTIONS_DEFAULT_VOLUME = 3;
// The pass's copy of a record that graphics memory holds: a record nobody
// wrote (zero throughout: graphics memory as it is at power-on here), or
// one whose check fails (a volume outside 0 to 5), gets the default
// volumes; any other is taken as it is.
void TakeOptionsRecord(const BYTE* Record, BYTE* Copy);

// DiscardResult (core/script/Script.h): 1 KiB of 16-byte aligned scratch memory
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
// Before the engine starts, a pass of a module started without arguments,
// or of a line with a first movie, sets the boot screens up, shows the
// first movie's title image and plays a boot movie: the logo movie
// ("host0:LOGO" on the host, "disc0:/PSP_GAME/USRDIR/SYSTEM/LOGO" on the
// disc) on a start without arguments, else the first movie. The memory
// stick plays none.
INT LaunchMain(INT ArgC, const TCHAR* const* ArgV);

// Installs the launcher as the boot screens' and the movie player's host
// (launch/ScreenLinks.h): the system language, the exit request and the
// system's callbacks. LaunchMain does it; idempotent.
void InstallScreenLinks();

// Forgets everything that lives in the engine heap (names, objects, class
// objects, pools, configuration, file managers made in it, ...) so that
// the heap can be cleared. Idempotent.
void ForgetEngineMemory();

// Whether the data device holds the game's folder; prints what is missing
// when it does not.
UBOOL CheckGameData();
