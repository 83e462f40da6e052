// What the front end asks of the launcher (frontend/FrontEndHost.h).
#include "launch/FrontEndHostLink.h"
#include "core/base/BuildConfig.h"
#include "frontend/FrontEndHost.h"
#include "frontend/saves/SaveDataRequest.h"
#include "launch/client/PSPSaveData.h"
#include "core/files/LinearLoad.h"
#include "platform/ImageSection.h"
#include "launch/LaunchMain.h"
#include "launch/LaunchUtil.h"
#include "launch/ModuleSwitch.h"
#include "launch/ScreenLinks.h"
#include "launch/SystemCallbacks.h"
#include "launch/SystemState.h"
#include "platform/Clock.h"
#include "platform/InputRecording.h"

namespace
{
	class FLaunchFrontEndHost : public FFrontEndHost
	{
	public:
		const BYTE* GetOptionsBootCopy() override { return OptionsRecordCopy; }
		bool FirstStartFlag() override { return ::FirstStartFlag != 0; }
		INT GetDataSourceDevice() override { return ::GetDataSourceDevice(); }
		INT GameLanguage() override { return GetSystemLanguage(); }
		bool LoadStreamReplaying() override { return LinearLoadReplay != 0; }
		bool SuspendPending() override { return ::SuspendPending != 0; }
		bool ResumedFlag() override { return ResumeComplete != 0; }
		void ClearResumedFlag() override { ResumeComplete = 0; }
		bool OfflineModule() override { return IsOfflineBuild(); }
		bool IndicatorHidden() override { return SystemStateData.IndicatorHidden != 0; }
		void SetIndicatorHidden(bool Hidden) override { SystemStateData.IndicatorHidden = Hidden ? 1 : 0; }
		bool SuppressResumePicture() override { return SystemStateData.SuppressResumePicture != 0; }
		void SetSuppressResumePicture(bool Suppress) override { SystemStateData.SuppressResumePicture = Suppress ? 1 : 0; }
		// A checkpoint saved during this boot (the reboot clears it).
		bool CheckpointSaved() override { return ModuleSwitchState.CheckpointSaved != 0; }
		void SetCheckpointSaved(bool Saved) override { ModuleSwitchState.CheckpointSaved = Saved ? 1 : 0; }
		void SetMovieVolume(INT Level) override { MovieVolumeLevel = Level; }
		// A recorded-input run reads the replay's own time, so that every
		// menu timer repeats; the platform's clock itself stays real.
		QWORD NowMicros() override
		{
			const QWORD Replayed = PlatformInputReplayedMicros();
			return Replayed ? Replayed : PlatformSystemTime64();
		}
	};
	// Holds no data: only its virtual table.
	FLaunchFrontEndHost LaunchFrontEndHost;

	// The profile store's save-data request: the system dialog's request
	// of the launcher. Its data lies in the memory image with the store.
	ENGINE_IMAGE_DATA FPSPSaveData ProfileSaveData;

	class FLaunchSaveDataRequest : public FSaveDataRequest
	{
	public:
		void SetRequest(const TCHAR* TitleId, const TCHAR* Title, INT Language) override
		{
			ProfileSaveData.SetRequest(TitleId, Title, Language);
		}
		UBOOL Load(BYTE* Record) override { return ProfileSaveData.Load(Record); }
		UBOOL ListLoad(BYTE* Record) override { return ProfileSaveData.ListLoad(Record); }
		UBOOL ListSave(BYTE* Record) override { return ProfileSaveData.ListSave(Record); }
		UBOOL ListSaveNew(BYTE* Record) override { return ProfileSaveData.ListSaveNew(Record); }
		UBOOL Delete() override { return ProfileSaveData.Delete(); }
		UBOOL QuerySizes() override { return ProfileSaveData.QuerySizes(); }
		UBOOL FindNewest(BYTE* Record) override { return ProfileSaveData.FindNewest(Record); }
		void Update() override { ProfileSaveData.Update(); }
		INT GetState() override { return ProfileSaveData.State; }
		UBOOL IsReady() override { return ProfileSaveData.IsReady(); }
	};
	// Holds no data: only its virtual table.
	FLaunchSaveDataRequest LaunchSaveDataRequest;
}

void InstallFrontEndHost()
{
	SetFrontEndHost(&LaunchFrontEndHost);
	SetSaveDataRequest(&LaunchSaveDataRequest);
}
