#pragma once
#include "core/base/Types.h"

// The sound engine's synchronous files and its device paths.
//
// Engine file names become device paths by the device in force: the sound
// engine's override when it names one (1 disc, 2 development host, 3 memory
// stick), else the game's data root (core/files/DevicePaths.h: 0 host, 1
// disc, 2 memory stick):
// - disc: "disc0:/PSP_GAME/USRDIR/SYSTEM/" and the name, upper-cased after
//   the device;
// - memory stick: "ms0:" and the name, upper-cased; the override becomes 3
//   from then on;
// - host: "host0:" and the name as given.
// Names come from sound data: the device folders confine them (the file
// service refuses what leaves its folder), and a path that does not fit is
// no path. Every function takes the descriptor -1 (no file). Game thread,
// under the sound engine's locks.

enum : INT
{
	SND_DEVICE_FOLLOW_GAME = 0,
	SND_DEVICE_DISC = 1,
	SND_DEVICE_HOST = 2,
	SND_DEVICE_MEMORY_STICK = 3,
};

// Longest path the layer builds, terminator included.
constexpr INT SND_PATH_SIZE = 256;
// How often a failing read is tried before the layer gives up.
constexpr INT SND_FILE_READ_TRIES = 8;

void SndSetDeviceOverride(INT Device);
INT SndGetDeviceOverride();
// The device path of a name into Out (SND_PATH_SIZE characters); false
// (Out empty) when there is no name or it does not fit.
bool SndBuildDevicePath(const char* Name, char* Out);

// Before each synchronous open: nothing once the disc is ready, or while
// the override names the host or the memory stick. Otherwise the drive is
// activated; with a disc in, its readiness is waited for in steps of
// 100 ms, serving the system's callbacks between them (an exit request
// ends the wait), and the disc is marked ready. Without a disc nothing is
// marked.
void SndActivateDisc();
bool SndIsDiscReady();

// A descriptor, or -1 when the file does not open.
INT SndFileOpen(const char* Name);
// Bytes read; a failing read is tried again, SND_FILE_READ_TRIES times in
// all, then 0. 0 for the descriptor -1.
INT SndFileRead(INT Descriptor, INT Size, void* Buffer);
// Whence 1 from the current position, 2 from the end, anything else from
// the start; the new position (low 32 bits), -1 on failure, 0 for -1.
INT SndFileSeek(INT Descriptor, INT Offset, INT Whence);
void SndFileClose(INT Descriptor);
// 1 when the file opens (it is closed again), else 0.
INT SndFileExists(const char* Name);
// The longest file name the data directories accept.
INT SndFileMaxNameLength();

// For tests and a fresh start: the override back to 0, the disc not ready.
void SndResetFileLayer();
