#pragma once
#include "launch/CommandLineSwitches.h"

// The change of map between boots: either one more boot pass in this
// module (memory images in use) or a restart into the online or offline
// module, with the next command line handed over.
//
// On the host a module restart replaces the process with the sibling
// executable found beside the running one ("qoron" online, "qoroff"
// offline), never with a configured path; the options record survives in
// graphics memory, whose file the new process inherits.

enum EModuleSwitch : INT
{
	MODULE_SWITCH_HostSkirmish = 0, // "?GAME=...?maxplayers=2?Listen ", online module
	MODULE_SWITCH_JoinSkirmish = 1, // "?port=7777 ", online module
	MODULE_SWITCH_MenuMap = 2,      // the module the front end chose last
	MODULE_SWITCH_Mission = 3,      // any other value: the offline module
};

struct FModuleSwitchState
{
	// The module a restart goes to: set means the offline module. Front-end
	// pages write it too; it starts clear.
	INT OfflineModuleFlag = 0;
	// Set by the game engine's tick after a checkpoint save, read by the
	// front end; a module switch clears it.
	BYTE CheckpointSaved = 0;
	// The URL of the last switch, kept for the loading image.
	TCHAR LoadingImageURL[LAUNCH_COMMAND_LINE_SIZE] = {};
};
extern FModuleSwitchState ModuleSwitchState;

// The executables of the two modules, looked up beside the running one.
extern const TCHAR* ModuleExecutableNames[2];
const TCHAR* ModuleExecutableName(UBOOL Offline);
// The path of the module's executable; answers its length, or -1.
INT ModuleExecutablePath(UBOOL Offline, TCHAR* Out, INT OutSize);

// The switch that carries a data device to the next module: " -HOST ",
// " -MSUMD " on the memory stick, nothing on the disc.
const TCHAR* DataDeviceSwitchText(INT DataDevice);

// The next command line, after two blanks: the URL (blanks and control
// characters in it become "_", so that it stays one word and carries no
// switches), the movies the URL names as words of their own after a blank
// (a story mission's "-FM_<name>.BIK", see MovieSwitchLength), each as a
// switch of its own, the type's options, then " -NOSOUND ", the data
// device's switch, " -ll " (replay given) and " -mdu ", each when it
// applies.
void BuildModuleSwitchLine(const TCHAR* URL, INT Type, TCHAR* Out, INT OutSize);
// The length of the movie switch that Word begins with, up to the next
// blank: a word the mission list's IsMovieSwitch takes ("-FM_" or "-EM_",
// a plain name, ".BIK"); 0 for any other word.
INT MovieSwitchLength(const TCHAR* Word);
// Whether a switch of this type boots again inside the running module.
UBOOL SwitchStaysInModule(INT Type);

// The hand-over block: a blank, a zero, the command line, two zeros.
// Answers its size (the line's length plus 4), or 0 when it does not fit.
constexpr INT HAND_OVER_LINE_SIZE = LAUNCH_COMMAND_LINE_SIZE + 4;
extern BYTE ModuleHandOverLine[HAND_OVER_LINE_SIZE];
INT MakeModuleHandOverLine(const TCHAR* CommandLine, BYTE* Out, INT OutSize);
// The arguments the started module receives: the block's texts between
// its zeros (a blank, the command line, an empty text). Answers how many
// were stored.
INT SplitModuleHandOverLine(const BYTE* Block, INT Size, const TCHAR** Args, INT MaxArgs);

// Starts the module with the command line in its hand-over block; tries
// again every 100 ms while the system refuses. Never returns.
[[noreturn]] void StartModule(UBOOL Offline, const TCHAR* CommandLine);

// The switch itself. Returns only after choosing a reboot inside this
// module (the engine's request-exit and reboot flags set, the command line
// replaced). A restart first shows the target map's loading image (with
// the language letter) from the mission list. The caller saves the options
// record to graphics memory first.
void SwitchGameModule(const TCHAR* URL, INT Type);
