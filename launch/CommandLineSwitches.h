#pragma once
#include "core/base/CoreGlobals.h"

// The start-up settings read from the command line once per boot pass.
//
// A switch is a word that starts the line or follows a blank and begins
// with "-" or "/"; its name is compared without regard to case and must
// make up the whole word ("-llama" is not "-ll"). The data-device words
// "-HOST", "-MSHOST" and "-MSUMD" are words too, compared with regard to
// case. Text inside a URL (map names, options) is never a switch.
//
// Settings kept elsewhere: the map name (StartMapName), the listen and
// joined boots (ListenSwitch, JoinedSwitch), the load-stream
// switches (LinearLoadReplay, LinearLoadRecord and their "given" flags),
// the menu-map flag (MenuMapMode) and the data-source device (SetDataRoot).

// The command line that main builds holds at most 1023 characters.
constexpr INT LAUNCH_COMMAND_LINE_SIZE = 1024;
constexpr INT MOVIE_PATH_SIZE = 128;

// ListenSwitch and JoinedSwitch live with the core's start-up flags
// (core/base/CoreGlobals.h): map loading reads them.
extern UBOOL MakeImageSwitch; // "mdm": make the memory image
extern UBOOL UseImageSwitch;  // "mdu": boot from the memory image
extern UBOOL AutoExitSwitch;  // "autoexit": end after engine start-up
extern UBOOL NoSoundSwitch;   // "nosound", read by the engine
extern UBOOL NoSoundCarried;  // "nosound", read by the module switch
// 0 no movie, 1 first movie, 2 end movie, 3 both.
extern INT MovieMode;
extern TCHAR FirstMoviePath[MOVIE_PATH_SIZE];
extern TCHAR EndMoviePath[MOVIE_PATH_SIZE];

// Whether the line has the switch Name (see above).
UBOOL HasCommandSwitch(const TCHAR* Line, const TCHAR* Name);
// Whether the line has the word Word exactly (case included).
UBOOL HasCommandWord(const TCHAR* Line, const TCHAR* Word);

// Reads GetCommandLineText() into the settings:
// - the map name: the text before the first ".jexmap" (no case), after the
//   first blank before it, leading blanks dropped; a line without
//   ".jexmap" leaves it as it was;
// - online build: "?port=" (no case) makes a joined boot, and the map name
//   then loses everything up to its first "\" (else its first "/");
//   otherwise "?Listen" makes a listen boot;
// - the switches "sle", "ll", "autoexit", "nosound", "mdm" and "mdu";
// - the menu-map flag when the line begins with "Menumap" or "  Menumap"
//   (never cleared here);
// - the data device: "-HOST" host, else "-MSHOST" or "-MSUMD" the memory
//   stick (which becomes the current directory), else the disc;
// - the movies: switches beginning with "FM_" (first movie) and "EM_" (end
//   movie) set the movie mode; the movie's path is the device's movie
//   folder and the switch's text up to ".BIK" (no case). A marker without
//   ".BIK" in its word names no movie (empty path).
void SetupFlagsFromCommandLine();

// The folder that holds the movies on a data device.
const TCHAR* MovieFolderOf(INT DataDevice);
