#pragma once
// The checks the sound bank fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is a bank file: it is put on
// the host's data folder as the bank "Fuzz" of a loaded bank-mode project
// and loaded through the project's bank layer (its reader) until the load
// ends (failed or loaded) and, when loaded, unloaded through it. Each must
// end within its service budget; while the bank is loaded its events and
// resources are found by id (when its events are sorted by id, as the
// data tools write them); afterwards nothing of the bank may be left in
// the project's lookups or in its record, and the sound memory the load
// took must be given back.
#include "core/files/DevicePaths.h"
#include "platform/FileDevices.h"
#include "devkit/sound/SndProjectWriter.h"
#include "sound/tumsa/banks/SndBankLayer.h"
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
#include "sound/tumsa/voices/SndResource.h"
#include "tests/fuzz/SoundProjectFuzzCheck.h"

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
}

inline void StopSoundFuzzData()
{
	SND_fn_vDisableToc();
	SND_fn_vClearDataDirectories();
	SND_fn_vFreeProjectSettings();
	g_hMutexTool.Delete();
	g_hMutexSnd.Delete();
	ResetDevicePaths();
	SndResetFileLayer();
	PlatformIoReset();
}

// The sound engine started as the project fuzz target starts it, with the
// bank-mode project "QORAudio" loaded, which lists the bank "Fuzz". A
// small bank is loaded and unloaded once first, so that the buffers the
// reader keeps between loads are there before any input is counted.
inline void StartSoundBankFuzz(const std::string& Root)
{
	StartSoundProjectFuzz(Root);
	FSndProjectWriter W;
	FSndBankWriter Bank;
	Bank.AddSilence(0x20001, 0x10000);
	Bank.AddEvent(FSndBankWriter::PlayEvent(0x10001, 0x20001));
	W.Banks = {{"Fuzz", Bank}};
	W.WriteFiles(Root + "/Sound", "QORAudio");
	SND_fn_bLoadProject("QORAudio");
	SndStreamStart(1, 2.0f);
	SND_fn_bLoadBankBlocking("Fuzz", 0);
	SND_fn_bUnloadBankBlocking("Fuzz");
	SndStreamStop();
}

inline void StopSoundBankFuzz()
{
	SND_fn_bUnloadProject();
	StopSoundProjectFuzz();
}

// Services the bank layer's queue (pumping reads) until no job is left:
// false when the budget ran out first.
inline bool ServiceSoundBankJobs()
{
	for (INT i = 0; i < 200000; i++)
	{
		if (!SND_fn_lGetBankQueueLength())
			return true;
		SND_fn_vServiceBankRequests();
		SndFilePollAsync();
	}
	return !SND_fn_lGetBankQueueLength();
}

// Writes the input as "<Root>/Sound/Fuzz.SB4" and runs it.
inline const char* RunSoundBankFuzzInput(const std::string& Root, const uint8_t* Data, size_t Size)
{
	if (Size > (1u << 20))
		return nullptr;
	if (!SND_fn_bIsProjectLoaded() || !SND_fn_bIsBankModeInitialised())
		return "no bank-mode project to load the bank into";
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
	SndBankRecord* Bank = SND_fn_pFindOrCreateBank("Fuzz");
	const INT SlotsBefore = SndFreePoolSlots();
	const char* Fault = nullptr;
	if (!Bank || SND_fn_pRequestBankLoad("Fuzz", 0) != Bank)
		Fault = "the load is not queued";
	else if (!ServiceSoundBankJobs())
		Fault = "the load never ends";
	DWORD Events[16], Resources[16];
	DWORD EventCount = 0, ResourceCount = 0;
	if (!Fault && Bank->Loaded)
	{
		bool Sorted = true;
		for (DWORD e = 0; Bank->Entries && e < SndBankEntryCount(Bank); e++)
			Sorted = Sorted && (e == 0 || Bank->Entries[e - 1].Id() <= Bank->Entries[e].Id());
		for (DWORD e = 0; Bank->Entries && e < SndBankEntryCount(Bank) && EventCount < 16; e++)
			Events[EventCount++] = Bank->Entries[e].Id();
		for (DWORD r = 0; Bank->Resources && r < SndBankDescriptionCount(Bank) && ResourceCount < 16; r++)
			Resources[ResourceCount++] = Bank->Resources[r].Id;
		for (DWORD e = 0; !Fault && Sorted && e < EventCount; e++)
		{
			const SndEvent* E = SND_fn_pGetEventById(Events[e]);
			if (!E || E->Id() != Events[e])
				Fault = "an event of the loaded bank is not found";
		}
		for (DWORD r = 0; !Fault && r < ResourceCount; r++)
		{
			const SndResource* R = SND_fn_pGetResourceById(Resources[r]);
			if (!R || R->Id != Resources[r])
				Fault = "a resource of the loaded bank is not found";
		}
		if (!Fault && (SND_fn_pRequestBankUnload("Fuzz") != Bank || !ServiceSoundBankJobs()))
			Fault = "the unload never ends";
	}
	if (!Fault && (Bank->Loaded || Bank->Header || Bank->Entries || Bank->Resources || Bank->Shared || Bank->Blocks))
		Fault = "a section of the bank is left";
	for (DWORD e = 0; !Fault && e < EventCount; e++)
		if (SND_fn_pGetEventById(Events[e]))
			Fault = "an event of the bank is left in the project";
	for (DWORD r = 0; !Fault && r < ResourceCount; r++)
		if (SND_fn_pGetResourceById(Resources[r]))
			Fault = "a resource of the bank is left in the project";
	SndStreamStop();
	if (!Fault && SndFreePoolSlots() != SlotsBefore)
		Fault = "sound memory slots are left";
	return Fault;
}
