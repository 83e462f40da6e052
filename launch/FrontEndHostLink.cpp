// What the front end asks of the launcher (frontend/FrontEndHost.h).
#include "launch/FrontEndHostLink.h"
#include "core/base/BuildConfig.h"
#include "frontend/FrontEndHost.h"
#include "launch/LaunchMain.h"
#include "launch/LaunchUtil.h"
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
		bool SuspendPending() override { return ::SuspendPending != 0; }
		bool OfflineModule() override { return IsOfflineBuild(); }
		bool IndicatorHidden() override { return SystemStateData.IndicatorHidden != 0; }
		void SetIndicatorHidden(bool Hidden) override { SystemStateData.IndicatorHidden = Hidden ? 1 : 0; }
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
}

void InstallFrontEndHost()
{
	SetFrontEndHost(&LaunchFrontEndHost);
}
