/*
 * Maps engine file names to device paths and runs blocking open, read, seek and close calls on
 * them. Opening or testing a file first calls SndActivateDisc, then builds the path, then asks the
 * device. Two file-wide variables steer this: the device override, which building a memory stick
 * path also sets, and the disc-ready mark, which stays set until SndResetFileLayer.
 */
#include "sound/tumsa/data/SndFile.h"
#include "core/base/CoreGlobals.h"
#include "core/base/PlatformTime.h"
#include "core/files/DevicePaths.h"
#include "platform/FileDevices.h"

#include <cstdio>
#include <cstring>

namespace
{
	INT DeviceOverride = SND_DEVICE_FOLLOW_GAME;
	bool DiscIsReady = false;

	constexpr uint32_t DRIVE_WAIT_MICROS = 100000;
	constexpr INT MAX_NAME_LENGTH = 47;

	// Changes only a to z, so the result does not depend on the locale.
	char Upper(char C)
	{
		return (C >= 'a' && C <= 'z') ? (char)(C - 'a' + 'A') : C;
	}

	// The device in force, as a data root.
	INT DeviceRoot()
	{
		switch (DeviceOverride)
		{
		case SND_DEVICE_DISC:
			return DATA_ROOT_Disc;
		case SND_DEVICE_HOST:
			return DATA_ROOT_Host;
		case SND_DEVICE_MEMORY_STICK:
			return DATA_ROOT_MemoryStick;
		default:
			return GetDataRoot();
		}
	}
}

void SndSetDeviceOverride(INT Device)
{
	DeviceOverride = Device;
}

INT SndGetDeviceOverride()
{
	return DeviceOverride;
}

bool SndBuildDevicePath(const char* Name, char* Out)
{
	Out[0] = 0;
	if (!Name)
		return false;
	const INT Root = DeviceRoot();
	const char* Prefix = Root == DATA_ROOT_Disc ? "disc0:/PSP_GAME/USRDIR/SYSTEM/" : Root == DATA_ROOT_MemoryStick ? "ms0:"
																												   : "host0:";
	const INT Written = snprintf(Out, SND_PATH_SIZE, "%s%s", Prefix, Name);
	// snprintf returns the length the whole text needs, so SND_PATH_SIZE or more means it was cut.
	// A cut path could name a different file, so none is given.
	if (Written < 0 || Written >= SND_PATH_SIZE)
	{
		Out[0] = 0;
		return false;
	}
	if (Root == DATA_ROOT_Disc)
	{
		// Starts after the 6 characters of "disc0:" (4 for "ms0:" below), so the device name stays
		// in lower case.
		for (char* C = Out + 6; *C; C++)
			*C = Upper(*C);
	}
	else if (Root == DATA_ROOT_MemoryStick)
	{
		for (char* C = Out + 4; *C; C++)
			*C = Upper(*C);
		// From here on, a change of the game's data root no longer moves the sound engine's files.
		DeviceOverride = SND_DEVICE_MEMORY_STICK;
	}
	return true;
}

void SndActivateDisc()
{
	if (DiscIsReady || DeviceOverride == SND_DEVICE_HOST || DeviceOverride == SND_DEVICE_MEMORY_STICK)
		return;
	PlatformDiscActivate();
	if (!PlatformDiscPresent())
		return;
	while (PlatformDiscWaitDriveState(DISC_STATE_READY, DRIVE_WAIT_MICROS) != FILE_OK)
	{
		PollSystemCallbacks();
		// The disc stays unmarked, so a later open goes through activation and the wait again.
		if (ExitRequested.load())
			return;
	}
	DiscIsReady = true;
}

bool SndIsDiscReady()
{
	return DiscIsReady;
}

INT SndFileOpen(const char* Name)
{
	SndActivateDisc();
	char Path[SND_PATH_SIZE];
	if (!SndBuildDevicePath(Name, Path))
		return -1;
	const INT Fd = OpenDeviceFile(Path, FILE_OPEN_READ, 0);
	return Fd < 0 ? -1 : Fd;
}

INT SndFileRead(INT Descriptor, INT Size, void* Buffer)
{
	if (Descriptor == -1 || Size <= 0)
		return 0;
	// Only a negative result is tried again; a short count, or 0 at the end of the file, is
	// returned at once.
	for (INT Try = 0; Try < SND_FILE_READ_TRIES; Try++)
	{
		const int Read = PlatformIoRead(Descriptor, Buffer, (uint32_t)Size);
		if (Read >= 0)
			return Read;
	}
	return 0;
}

INT SndFileSeek(INT Descriptor, INT Offset, INT Whence)
{
	if (Descriptor == -1)
		return 0;
	const int From = Whence == 1 ? FILE_SEEK_CUR : Whence == 2 ? FILE_SEEK_END
															   : FILE_SEEK_SET;
	const int64_t Position = PlatformIoSeek(Descriptor, (int64_t)Offset, From);
	return Position < 0 ? -1 : (INT)(uint32_t)(uint64_t)Position;
}

void SndFileClose(INT Descriptor)
{
	if (Descriptor != -1)
		PlatformIoClose(Descriptor);
}

INT SndFileExists(const char* Name)
{
	SndActivateDisc();
	char Path[SND_PATH_SIZE];
	if (!SndBuildDevicePath(Name, Path))
		return 0;
	const INT Fd = OpenDeviceFile(Path, FILE_OPEN_READ, 0777);
	if (Fd < 0)
		return 0;
	PlatformIoClose(Fd);
	return 1;
}

INT SndFileMaxNameLength()
{
	return MAX_NAME_LENGTH;
}

void SndResetFileLayer()
{
	DeviceOverride = SND_DEVICE_FOLLOW_GAME;
	DiscIsReady = false;
}
