#pragma once
// The checks the sound project fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is a sound project file: it is
// put on the host's data folder beside a bank "Bank1", loaded with the
// language "en" set, and when it loads, a few names are searched through
// its table of contents, its bank sets and the bank are loaded and
// unloaded, events are looked up and the project is unloaded. Every read
// stays within the file and its data block (the sanitizers watch them); a
// failed load leaves no project, no table of contents, no bank sets and no
// bank layer, and so does the unload.
#include "tests/fuzz/SoundEngineFuzzStart.h"
#include "core/files/DevicePaths.h"
#include "devkit/sound/SndBankWriter.h"
#include "platform/FileDevices.h"
#include "platform/audio/AudioOutput.h"
#include "sound/tumsa/banks/SndBankLayer.h"
#include "sound/tumsa/banks/SndBankSets.h"
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/data/SndDataPath.h"
#include "sound/tumsa/data/SndFile.h"
#include "sound/tumsa/data/SndToc.h"
#include "sound/tumsa/events/SndSound3D.h"
#include "sound/tumsa/manager/SndManager.h"
#include "sound/tumsa/renderer/SndSasRenderer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

// The sound engine started as the audio subsystem starts it, over the
// hand-pumped output into a WAV file below Root, with the host folder
// Root as the data device and "Sound/" as the master directory.
inline void StartSoundProjectFuzz(const std::string& Root)
{
	StartSoundEngineOnHostFolder(Root);
	FSndBankWriter Bank;
	Bank.AddSilence(0x20001, 0x10000);
	Bank.AddEvent(FSndBankWriter::PlayEvent(0x10001, 0x20001));
	const std::vector<BYTE> Bytes = Bank.Write();
	std::ofstream(Root + "/Sound/Bank1.SB4", std::ios::binary).write((const char*)Bytes.data(), (std::streamsize)Bytes.size());
}

inline void StopSoundProjectFuzz()
{
	StopSoundEngineOnHostFolder();
}

// Loaded (when given): whether the project loaded.
inline const char* RunSoundProjectFuzzInput(const std::string& Root, const uint8_t* Data, size_t Size, bool* Loaded = nullptr)
{
	if (Loaded)
		*Loaded = false;
	if (Size > (1u << 20))
		return nullptr;
	{
		std::ofstream F(Root + "/Sound/Fuzz.SP4", std::ios::binary);
		F.write((const char*)Data, (std::streamsize)Size);
		if (!F)
			return nullptr;
	}
	SND_fn_vSetLanguage("en");
	if (!SND_fn_bLoadProject("Fuzz"))
	{
		if (SND_fn_bIsProjectLoaded() || SND_fn_bIsTocLoaded() || SND_fn_bIsBankModeInitialised() || SND_fn_lGetBankSetCount())
			return "a failed load leaves a project behind";
		if (SND_fn_pGetEventById(0x10001))
			return "an event without a project";
		return nullptr;
	}
	if (Loaded)
		*Loaded = true;
	if (!SND_fn_bIsTocLoaded())
		return "a loaded project without its table of contents";
	for (const char* Name : {"Bank1.SB4", "bank1.sb4", "Music.SB4", "", "MAPS.SM4"})
	{
		char Out[SND_DIRECTORY_SIZE];
		memset(Out, 0x55, sizeof(Out));
		SND_fn_vFindDataFile(Name, Out, sizeof(Out));
		if (!memchr(Out, 0, sizeof(Out)))
			return "a path without its terminator";
	}
	const INT Sets = SND_fn_lGetBankSetCount();
	for (INT i = 0; i < Sets && i < 4; i++)
	{
		char Name[SND_BANK_SET_NAME_SIZE];
		memcpy(Name, SND_fn_pGetBankSet(i)->Name, sizeof(Name));
		if (!memchr(Name, 0, sizeof(Name)))
			return "a bank set name without its terminator";
		SND_fn_bLoadBankSet(Name);
		SND_fn_pGetEventById(0x10001);
		SND_fn_bUnloadBankSet(Name);
	}
	SND_fn_bLoadBank("Bank1");
	SND_fn_pGetEventById(0x10001);
	SND_fn_vResolveResourceReferences();
	SND_fn_bUnloadBank("Bank1");
	SND_fn_bUnloadProject();
	if (SND_fn_bIsProjectLoaded() || SND_fn_bIsTocLoaded() || SND_fn_bIsBankModeInitialised() || SND_fn_lGetBankCount())
		return "the unload leaves the project behind";
	return nullptr;
}
