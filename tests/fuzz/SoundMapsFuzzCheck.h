#pragma once
// The checks the sound maps fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is a common maps file
// ("MAPS.SM4"): a map-mode project is loaded over it, the maps "Fix" and
// "Alpha" (else the sample's "M01_BEACH") are loaded, submaps 5, 6, 7, -1
// and -2 changed to, the map and
// the fix unloaded and the project unloaded. Every read stays within the
// file, the block and the submap buffers (the sanitizers watch them);
// afterwards no map, event or resource of the file is found and the sound
// memory the load took is given back.
#include "tests/fuzz/SoundEngineFuzzStart.h"
#include "core/files/DevicePaths.h"
#include "devkit/sound/SndProjectWriter.h"
#include "platform/FileDevices.h"
#include "platform/audio/AudioOutput.h"
#include "sound/tumsa/banks/SndMaps.h"
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/data/SndDataPath.h"
#include "sound/tumsa/data/SndFile.h"
#include "sound/tumsa/data/SndStrmFile.h"
#include "sound/tumsa/events/SndPlayback.h"
#include "sound/tumsa/events/SndSound3D.h"
#include "sound/tumsa/manager/SndManager.h"
#include "sound/tumsa/renderer/SndSasRenderer.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The sound engine started as the audio subsystem starts it, over the
// hand-pumped output into a WAV file below Root, with the host folder Root
// as the data device, "Sound/" as the master directory and a map-mode
// project "Maps" in it.
inline void StartSoundMapsFuzz(const std::string& Root)
{
	StartSoundEngineOnHostFolder(Root);
	FSndProjectWriter P;
	P.Tag = "MAP ";
	P.Files = {{"MAPS.SM4", false}};
	P.WriteFiles(Root + "/Sound", "Maps");
}

inline void StopSoundMapsFuzz()
{
	StopSoundEngineOnHostFolder();
}

// Loaded (when given): whether the map "Alpha" loaded.
inline const char* RunSoundMapsFuzzInput(const std::string& Root, const uint8_t* Data, size_t Size, bool* Loaded = nullptr)
{
	if (Loaded)
		*Loaded = false;
	if (Size > (1u << 20))
		return nullptr;
	{
		std::ofstream F(Root + "/Sound/MAPS.SM4", std::ios::binary);
		F.write((const char*)Data, (std::streamsize)Size);
		if (!F)
			return nullptr;
	}
	const INT SlotsBefore = SndFreePoolSlots();
	if (!SND_fn_bLoadProject("Maps"))
		return "the map-mode project does not load";
	SND_fn_bLoadMap("Fix");
	const INT Alpha = SND_fn_bLoadMap("Alpha");
	if (Loaded)
		*Loaded = Alpha == 1;
	// A file without "Alpha" may be the sample's, with its mission.
	if (!Alpha)
		SND_fn_bLoadMap("M01_BEACH");
	for (INT SubMap : {5, 6, 7, 5, -1, -2, 6})
	{
		SND_fn_bChangeSubMap(SubMap);
		SND_fn_pGetEventById(0x20100);
		SND_fn_pGetResourceById(0x20003);
	}
	const Snd3DParams Params = SndDefault2DParams();
	const INT Handle = SND_fn_vPlaySnd(SND_fn_pGetResourceById(0x20004), -1, &Params, 0, 0, nullptr);
	SND_fn_bUnloadCurrentMap(0);
	if (Handle != -1 && SND_fn_lUpdateHandle(Handle, &Params, nullptr))
		return "a sample of an unloaded map still plays";
	SND_fn_bUnloadMapFix(0);
	SND_fn_bUnloadProject();
	const char* Fault = nullptr;
	if (SND_fn_bIsProjectLoaded())
		Fault = "the unload leaves the project behind";
	else if (SndLoadedMapName(false)[0] || SndLoadedMapName(true)[0])
		Fault = "a map is left loaded";
	else if (SND_fn_pFindMapResourceById(0x20004) || SND_fn_pFindMapEventById(0x20100))
		Fault = "a map's record is left";
	else if (SndPlaybackHandlesInUse())
		Fault = "a playback handle is left";
	SndStreamStop();
	if (!Fault && SndFreePoolSlots() != SlotsBefore)
		Fault = "sound memory slots are left";
	return Fault;
}
