#pragma once
// The sound engine as the sound fuzz targets run it: started as the audio
// subsystem starts it, over the hand-pumped output into a WAV file below
// Root, with the host folder Root as the data device and "Sound/" (made
// when missing) as the master directory; and stopped again with every
// layer it used.
#include "core/files/DevicePaths.h"
#include "platform/FileDevices.h"
#include "platform/audio/AudioOutput.h"
#include "sound/tumsa/data/SndDataPath.h"
#include "sound/tumsa/data/SndFile.h"
#include "sound/tumsa/events/SndSound3D.h"
#include "sound/tumsa/manager/SndManager.h"
#include "sound/tumsa/renderer/SndSasRenderer.h"

#include <cstdlib>
#include <filesystem>
#include <string>

inline void StartSoundEngineOnHostFolder(const std::string& Root)
{
	std::filesystem::create_directories(Root + "/Sound");
	PlatformIoReset();
	PlatformSetDeviceFolder(FILE_DEVICE_HOST0, Root.c_str());
	ResetDevicePaths();
	SetDataRoot(DATA_ROOT_Host);
	SndResetFileLayer();
	setenv("QOR_AUDIO_WAV", (Root + "/out.wav").c_str(), 1);
	PlatformAudioSetManualPump(true);
	SND_fn_vResumeHwOutput();
	SND_fn_bInitSound3D(nullptr);
	SND_fn_vSetMasterDirectory("Sound/");
}

inline void StopSoundEngineOnHostFolder()
{
	SND_fn_vDesInitSound3D();
	CSndManager::GetInstance().Shutdown();
	delete g_pSndRenderer;
	g_pSndRenderer = nullptr;
	PlatformAudioSetManualPump(false);
	unsetenv("QOR_AUDIO_WAV");
	ResetDevicePaths();
	SndResetFileLayer();
	PlatformIoReset();
}
