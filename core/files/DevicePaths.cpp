#include "core/files/DevicePaths.h"
#include "core/base/CoreGlobals.h"
#include "core/files/DiscIndex.h"
#include "core/base/PlatformTime.h"
#include "core/base/CoreGlobals.h"
#include "platform/FileDevices.h"

#include <cstring>

namespace
{
	INT DataRoot = DATA_ROOT_Disc;
	UBOOL DiscActive = 0;

	// Each wait for a drive state lasts this long before the system's
	// callbacks are served.
	constexpr uint32_t DRIVE_WAIT_MICROS = 100000;

	const TCHAR DiscGameDir[] = "disc0:/PSP_GAME/USRDIR/SYSTEM";
	const TCHAR MemoryStickGameDir[] = "ms0:/PSP_GAME/SYSTEM";
	const TCHAR MemoryStickGamePrefix[] = "PSP_GAME/SYSTEM/";

	inline TCHAR UpperChar(TCHAR C)
	{
		return (C >= 'a' && C <= 'z') ? (TCHAR)(C - 'a' + 'A') : C;
	}

	// Waits for any of States in steps, serving the system's callbacks after
	// each failed step. False when an exit request ended the wait.
	bool WaitDriveState(INT States)
	{
		for (;;)
		{
			if (PlatformDiscWaitDriveState(States, DRIVE_WAIT_MICROS) == FILE_OK)
				return true;
			PollSystemCallbacks();
			if (ExitRequested.load())
				return false;
		}
	}

	// A disc in the drive and the drive ready, activating it as needed. A
	// disc taken out while the drive comes up is waited for again.
	bool BringDriveUp()
	{
		for (;;)
		{
			INT State = PlatformDiscGetDriveState();
			if (State & DISC_STATE_READY)
				return true;
			if (State & DISC_STATE_PRESENT)
			{
				PlatformDiscActivate();
				if (PlatformDiscWaitDriveState(DISC_STATE_READY, DRIVE_WAIT_MICROS) == FILE_OK)
					return true;
			}
			else if (PlatformDiscWaitDriveState(DISC_STATE_PRESENT, DRIVE_WAIT_MICROS) == FILE_OK)
			{
				continue;
			}
			PollSystemCallbacks();
			if (ExitRequested.load())
				return false;
		}
	}

	// Copies Name after Prefix into Out with "\" turned into "/"; false
	// when it does not fit.
	bool JoinDataPath(const TCHAR* Prefix, const TCHAR* Name, TCHAR* Out)
	{
		size_t P = strlen(Prefix), N = strlen(Name);
		if (P + N + 1 > (size_t)DATA_PATH_SIZE)
			return false;
		memcpy(Out, Prefix, P);
		for (size_t i = 0; i < N; i++)
			Out[P + i] = Name[i] == '\\' ? '/' : Name[i];
		Out[P + N] = 0;
		return true;
	}

	bool NamesMemoryStick(const TCHAR* Name)
	{
		return UpperChar(Name[0]) == 'M' && UpperChar(Name[1]) == 'S' && Name[2] == '0' && Name[3] == ':';
	}

	bool OpensForReading(const TCHAR* Path)
	{
		INT Fd = OpenDeviceFile(Path, FILE_OPEN_READ, FILE_MODE_ReadData);
		if (Fd < 0)
			return false;
		PlatformIoClose(Fd);
		return true;
	}

	INT OpenDevice(const TCHAR* Name, INT Flags, INT Mode, bool Async)
	{
		TCHAR Path[DEVICE_PATH_SIZE];
		INT Kind = MakeDevicePath(Name, Path, DEVICE_PATH_SIZE);
		if (Kind < 0)
			return Name ? FILE_ERROR_NAME_TOO_LONG : FILE_ERROR_INVALID_ARGUMENT;
		if (Kind == 1)
			return Async ? OpenByTableAsync(Path, Flags, Mode) : OpenByTable(Path, Flags, Mode);
		return Async ? PlatformIoOpenAsync(Path, Flags, Mode) : PlatformIoOpen(Path, Flags, Mode);
	}
}

INT GetDataRoot()
{
	return DataRoot;
}

void SetDataRoot(INT Root)
{
	DataRoot = (Root == DATA_ROOT_Host || Root == DATA_ROOT_MemoryStick) ? Root : DATA_ROOT_Disc;
}

INT MakeDevicePath(const TCHAR* Name, TCHAR* Out, INT Size)
{
	if (!Name || !Out || Size <= 0)
		return -1;
	size_t Len = strlen(Name);
	if (Len >= 6 && Name[5] == ':')
	{
		// "disc0:rest", "host0:rest".
		if (Len + 1 > (size_t)Size)
			return -1;
		memcpy(Out, Name, Len + 1);
		for (size_t i = 5; i < Len; i++)
			Out[i] = UpperChar(Out[i]);
		return 0;
	}
	if (Len >= 4 && Name[3] == ':')
	{
		// "ms0:rest" names rest below the game's folder of the stick.
		size_t P = strlen(MemoryStickGamePrefix), Rest = Len - 4;
		if (4 + P + Rest + 1 > (size_t)Size)
			return -1;
		memcpy(Out, "ms0:", 4);
		memcpy(Out + 4, MemoryStickGamePrefix, P);
		for (size_t i = 0; i < Rest; i++)
			Out[4 + P + i] = UpperChar(Name[4 + i]);
		Out[4 + P + Rest] = 0;
		return 0;
	}
	if (Len + 2 > (size_t)Size)
		return -1;
	Out[0] = '/';
	for (size_t i = 0; i < Len; i++)
		Out[1 + i] = UpperChar(Name[i]);
	Out[Len + 1] = 0;
	return 1;
}

INT OpenDeviceFile(const TCHAR* Name, INT Flags, INT Mode)
{
	return OpenDevice(Name, Flags, Mode, false);
}

INT OpenDeviceFileAsync(const TCHAR* Name, INT Flags, INT Mode)
{
	return OpenDevice(Name, Flags, Mode, true);
}

UBOOL ResolveDataPath(const TCHAR* Name, TCHAR* Out, UBOOL NoCheck)
{
	if (!Out)
		return 0;
	Out[0] = 0;
	if (!Name)
		return 0;
	switch (DataRoot)
	{
	case DATA_ROOT_Disc:
	{
		// A name on the memory stick (where a disc boot keeps its saves)
		// is tested as the stick's own names are.
		if (NamesMemoryStick(Name))
		{
			if (!JoinDataPath("", Name, Out) || (!NoCheck && !OpensForReading(Out)))
			{
				Out[0] = 0;
				return 0;
			}
			return 1;
		}
		ActivateDisc();
		size_t Len = strlen(Name);
		if (OpensForReading(Name))
		{
			if (Len + 1 > (size_t)DATA_PATH_SIZE)
				return 0;
			memcpy(Out, Name, Len + 1);
			return 1;
		}
		// Tested whatever NoCheck says: the disc holds nothing to create.
		if (!JoinDataPath("", Name, Out) || !OpensForReading(Out))
		{
			Out[0] = 0;
			return 0;
		}
		return 1;
	}
	case DATA_ROOT_Host:
	case DATA_ROOT_MemoryStick:
	default:
		if (!JoinDataPath(DataRoot == DATA_ROOT_Host ? "host0:" : "ms0:", Name, Out) ||
			(!NoCheck && !OpensForReading(Out)))
		{
			Out[0] = 0;
			return 0;
		}
		return 1;
	}
}

namespace
{
	// The file service's path of an engine name on the current data root;
	// FILE_OK, or why there is none.
	INT DataDevicePath(const TCHAR* Name, TCHAR (&Device)[DEVICE_PATH_SIZE])
	{
		TCHAR Path[DATA_PATH_SIZE];
		if (!ResolveDataPath(Name, Path, 1) && (DataRoot != DATA_ROOT_Disc || !JoinDataPath("", Name ? Name : "", Path)))
			return FILE_ERROR_INVALID_PATH;
		return MakeDevicePath(Path, Device, DEVICE_PATH_SIZE) < 0 ? FILE_ERROR_NAME_TOO_LONG : FILE_OK;
	}
}

INT DataFileStatus(const TCHAR* Name)
{
	TCHAR Device[DEVICE_PATH_SIZE];
	if (const INT Error = DataDevicePath(Name, Device))
		return Error;
	FPlatformFileStatus Status;
	return PlatformIoGetStatus(Device, &Status);
}

INT DataFileRefusal(const TCHAR* Name)
{
	TCHAR Device[DEVICE_PATH_SIZE];
	if (DataDevicePath(Name, Device) != FILE_OK)
		return FILE_ERROR_INVALID_PATH;
	return PlatformIoRefusal(Device);
}

void ActivateDisc()
{
	if (DataRoot != DATA_ROOT_Disc)
		return;
	if (!PlatformDiscPresent())
	{
		DiscActive = 0;
		if (!WaitDriveState(DISC_STATE_PRESENT))
			return;
	}
	if (DiscActive && (PlatformDiscGetDriveState() & DISC_STATE_READY))
		return;
	if (!BringDriveUp())
		return;
	PlatformIoChangeDir(DiscGameDir);
	SetDiscIndexAllocator(nullptr, nullptr);
	SetDiscIndexSort(nullptr);
	BuildDiscIndex("/", nullptr, 1);
	DiscActive = 1;
}

void EnsureDiscActive()
{
	ActivateDisc();
}

UBOOL IsDiscActive()
{
	return DiscActive;
}

void DiscReady()
{
	if (PlatformDiscGetDriveState() & DISC_STATE_READY)
		return;
	BringDriveUp();
}

UBOOL EnterMemoryStickGameDir()
{
	return PlatformIoChangeDir(MemoryStickGameDir) == FILE_OK;
}

void ResetDevicePaths()
{
	FreeDiscIndex();
	SetDiscIndexAllocator(nullptr, nullptr);
	SetDiscIndexSort(nullptr);
	DiscActive = 0;
	DataRoot = DATA_ROOT_Disc;
}
