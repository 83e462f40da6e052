#pragma once
#include "core/base/Types.h"

// Engine file names onto the console's devices.
//
// One of three data roots is chosen at start: the development host
// ("host0:"), the game disc ("disc0:", the default) or the memory stick
// ("ms0:"). Names are upper-cased and placed under the game's folders of
// the device; the disc is waited for and activated on first need.

enum EDataRoot : INT
{
	DATA_ROOT_Host = 0,
	DATA_ROOT_Disc = 1,
	DATA_ROOT_MemoryStick = 2,
};

// Longest device path (terminator included) that ResolveDataPath gives.
constexpr INT DATA_PATH_SIZE = 256;
// Longest path OpenDeviceFile builds (terminator included).
constexpr INT DEVICE_PATH_SIZE = 1024;

// Open modes the engine passes with its opens (the console's permission
// words; the host ignores them).
constexpr INT FILE_MODE_ReadData = 0x2124;
constexpr INT FILE_MODE_WriteData = 0x2092;

INT GetDataRoot();
// Chosen by the command-line set-up; tests set it directly.
void SetDataRoot(INT Root);

// Opens an engine name on its device:
// - "xxxxx:rest" (a five-letter device such as "disc0:" or "host0:"): the
//   name, upper-cased from the colon on;
// - "xxx:rest" (a three-letter device, "ms0:"): "ms0:PSP_GAME/SYSTEM/" and
//   the rest, upper-cased;
// - anything else: "/" and the name, all upper-cased, through the disc
//   file table (OpenByTable).
// Answers a descriptor or a negative file error.
INT OpenDeviceFile(const TCHAR* Name, INT Flags, INT Mode);
INT OpenDeviceFileAsync(const TCHAR* Name, INT Flags, INT Mode);

// The path OpenDeviceFile opens for Name, into Out (Size characters with
// the terminator). Answers 1 when that path goes through the disc file
// table, 0 when it is opened as it stands, or -1 when it does not fit.
INT MakeDevicePath(const TCHAR* Name, TCHAR* Out, INT Size);

// The device path of an engine name on the current data root, into Out
// (DATA_PATH_SIZE characters). "\" becomes "/". On the host and memory
// stick roots the path is opened as a test unless NoCheck is set; on the
// disc it is always tested, except for a name on the memory stick
// ("ms0:...", where a disc boot keeps its saves), which is tested as on
// the stick's own root. A path that does not open, does not fit or
// is not given leaves Out empty. Answers whether Out holds a path.
UBOOL ResolveDataPath(const TCHAR* Name, TCHAR* Out, UBOOL NoCheck);

// The file service's status of an engine name on the current data root
// (FILE_OK, FILE_ERROR_NOT_FOUND, FILE_ERROR_INVALID_PATH for a name that
// leads through a link out of its device's folder, ...), for messages
// that say why a file was not found.
INT DataFileStatus(const TCHAR* Name);
// Why the file service refuses an engine name on the current data root:
// FILE_ERROR_LINK for a link that leads out of its device's folder,
// FILE_ERROR_INVALID_PATH for the name itself (a control character, a
// ".." above the device's folder), FILE_OK when it is not refused.
INT DataFileRefusal(const TCHAR* Name);

// Brings the disc up when the data root is the disc: waits for a disc in
// the drive and for the drive to be ready (100 ms steps with
// PollSystemCallbacks after each; an exit request ends the wait), enters
// "disc0:/PSP_GAME/USRDIR/SYSTEM" and builds the disc file table once.
// Nothing happens while the disc is marked active and the drive is ready.
void ActivateDisc();
// The same operation under the name the movie and subtitle readers use.
void EnsureDiscActive();
// Whether the disc is marked active.
UBOOL IsDiscActive();
// Waits until the drive is ready, activating it when a disc is in, with
// the same waits; leaves the disc's active mark alone. The disc file table
// calls it before each listing.
void DiscReady();

// Makes "ms0:/PSP_GAME/SYSTEM" the current directory; answers whether it
// could.
UBOOL EnterMemoryStickGameDir();

// Forgets the disc's active mark and the disc file table (freeing it), and
// goes back to the disc root: for tests and a fresh boot pass.
void ResetDevicePaths();
