#pragma once
// The checks the sound bank fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is a bank file: it is put on
// the host's data folder, ticked through the bank loader until the load
// ends (failed or loaded) and, when loaded, through the unloader. Each must
// end within its tick budget; afterwards nothing of the bank may be left in
// the project's tables, and the sound memory the load took must be given
// back but for the entry table (which the bank manager frees).
#include "core/files/DevicePaths.h"
#include "platform/FileDevices.h"
#include "devkit/sound/SndProjectWriter.h"
#include "sound/tumsa/banks/SndBankLoader.h"
#include "sound/tumsa/banks/SndBankRecord.h"
#include "sound/tumsa/banks/SndBankUnloader.h"
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/base/SndLock.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/data/SndDataPath.h"
#include "sound/tumsa/data/SndFile.h"
#include "sound/tumsa/data/SndStrmFile.h"
#include "sound/tumsa/events/SndEvent.h"
#include "sound/tumsa/events/SndPlayback.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// The sound engine's data layer over a host folder below Root, as the
// development build reads banks; the engine's locks and project tables.
inline void StartSoundFuzzData(const std::string& Root)
{
	std::string Sound = Root + "/Sound";
	PlatformIoReset();
	PlatformSetDeviceFolder(FILE_DEVICE_HOST0, Root.c_str());
	ResetDevicePaths();
	SetDataRoot(DATA_ROOT_Host);
	SndResetFileLayer();
	SndMemInit();
	g_hMutexSnd.Create();
	g_hMutexTool.Create();
	SND_fn_vInitProjectSettings();
	SND_fn_vSetMaxStreams(1);
	SND_fn_vClearDataDirectories();
	SND_fn_vSetMasterDirectory("Sound/");
	SndLoadTocOfNoFiles();
	SndProjectBegin();
}

inline void StopSoundFuzzData()
{
	SndProjectEnd();
	SND_fn_vDisableToc();
	SND_fn_vClearDataDirectories();
	SND_fn_vFreeProjectSettings();
	g_hMutexTool.Delete();
	g_hMutexSnd.Delete();
	ResetDevicePaths();
	SndResetFileLayer();
	PlatformIoReset();
}

// Writes the input as "<Root>/Sound/Fuzz.SB4" and runs it.
inline const char* RunSoundBankFuzzInput(const std::string& Root, const uint8_t* Data, size_t Size)
{
	if (Size > (1u << 20))
		return nullptr;
	const std::string Path = Root + "/Sound/Fuzz.SB4";
	if (FILE* F = fopen(Path.c_str(), "wb"))
	{
		if (Size)
			fwrite(Data, 1, Size, F);
		fclose(F);
	}
	else
		return nullptr;
	// Streams keep the files they opened until they stop.
	SndStreamStart(1, 2.0f);
	const INT SlotsBefore = SndFreePoolSlots();
	SndBankLoader* Loader = SND_fn_pCreateBankLoader();
	SndBankUnloader* Unloader = SND_fn_pCreateBankUnloader();
	const char* Fault = nullptr;
	SndBankRecord Bank = {};
	snprintf(Bank.Name, sizeof(Bank.Name), "Fuzz");
	SND_fn_vStartBankLoad(Loader, &Bank);
	INT Status = SND_BANK_STATUS_WORKING;
	for (INT Tick = 0; Tick < 200000 && Status == SND_BANK_STATUS_WORKING; Tick++)
	{
		SND_fn_vTickBankLoad(Loader);
		Status = SND_fn_eGetBankLoadStatus(Loader);
	}
	if (Status == SND_BANK_STATUS_WORKING)
		Fault = "the load never ends";
	else if (Status == SND_BANK_STATUS_LOADED)
	{
		SND_fn_vStartBankUnload(Unloader, &Bank);
		INT Ticks = 0;
		for (; Ticks < 200000 && SND_fn_eGetBankUnloadStatus(Unloader) == SND_BANK_UNLOAD_WORKING; Ticks++)
			SND_fn_vTickBankUnload(Unloader);
		if (Ticks == 200000)
			Fault = "the unload never ends";
	}
	if (!Fault && (Bank.Header || Bank.Resources || Bank.Shared || Bank.Blocks))
		Fault = "a section of the bank is left";
	DWORD Entries = 0;
	if (Size >= 8)
		memcpy(&Entries, Data + 4, 4);
	for (DWORD e = 0; !Fault && Bank.Entries && e < Entries && e < 16; e++)
		if (SND_fn_pGetEventById(Bank.Entries[e].Id()) == &Bank.Entries[e])
			Fault = "an event of the bank is left in the project";
	SndFree(Bank.Entries);
	SndFree(Bank.EntriesCopy);
	SndFree(Bank.DescriptionsCopy);
	SndFree(Bank.SharedCopy);
	SndFree(Bank.BlocksCopy);
	SND_fn_vDestroyBankUnloader(Unloader, 1);
	SND_fn_vDestroyBankLoader(Loader, 1);
	SndStreamStop();
	if (!Fault && SndFreePoolSlots() != SlotsBefore)
		Fault = "sound memory slots are left";
	return Fault;
}
