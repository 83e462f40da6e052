// The audio object as the executables boot the sample, in this process: it
// listens through the client's first viewport from the start, SetLevel
// took the map's ambient actors (the mission's humming crate), the map's
// level info has its zone ambience, the zone logic ran in the first drawn
// frame, and the SHOWSOUND command reaches the game engine's flag.
#include "tests/launch/LaunchFixture.h"
#include "engine/actor/InfoActors.h"
#include "engine/audio/Sound.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/level/Level.h"
#include "frontend/ProfileStoreLink.h"
#include "launch/EngineStart.h"
#include "launch/LaunchMain.h"
#include "launch/ModuleEntry.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/GraphicsLib.h"
#include "sound/audio/TumsaAudioSubsystem.h"
#include "tests/support/EngineFixture.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
	struct FAmbienceSeen
	{
		INT Frames = 0;
		bool AudioObject = false;
		bool ListensThroughFirstViewport = false;
		bool ZoneSoundsOn = false;
		std::vector<std::string> ZoneSounds;
		std::vector<std::string> AmbientActors;
		bool ZoneLogicRan = false;
		bool ShowSound = false;
		bool UnshowSound = false;
	};

	// The main loop's per-frame call to the profile store, used to look at
	// the running game after its first drawn frame.
	class FSecondFrameProbe : public FProfileStoreLink
	{
	public:
		FAmbienceSeen Heard;
		void Update() override
		{
			if (++Heard.Frames != 2)
				return;
			UGameEngine* Engine = GameEngineObject;
			UAudioSubsystem* Audio = Engine ? Engine->Audio : nullptr;
			Heard.AudioObject = Audio && Audio == (UAudioSubsystem*)TumsaAudioObject;
			if (!Heard.AudioObject)
				return;
			UViewport* First = Engine->Client && Engine->Client->Viewports.Num ? Engine->Client->Viewports[0] : nullptr;
			Heard.ListensThroughFirstViewport = First && Audio->GetViewport() == First;
			if (ALevelInfo* Info = Engine->CurrentLevel ? Engine->CurrentLevel->GetLevelInfo() : nullptr)
			{
				Heard.ZoneSoundsOn = (Info->LevelFlags & ALevelInfo::bZoneSounds) != 0;
				for (INT i = 0; i < Info->LevelZoneSounds.Num; i++)
					if (USound* Sound = Info->LevelZoneSounds[i])
						if (Sound->GetFileType() == USound::EventType())
							Heard.ZoneSounds.push_back(Sound->GetName());
			}
			for (INT i = 0; i < TumsaAudioObject->AmbientActors.Num; i++)
				Heard.AmbientActors.push_back(TumsaAudioObject->AmbientActors[i]->GetName());
			Heard.ZoneLogicRan = !TumsaFirstZoneUpdatePending();
			FOutputDevice* Out = GlobalLog;
			Audio->Exec("SHOWSOUND", *Out);
			Heard.ShowSound = Engine->bShowSound != 0;
			Audio->Exec("UNSHOWSOUND", *Out);
			Heard.UnshowSound = Engine->bShowSound == 0;
		}
	};

	class FSampleAudioBootTest : public FLaunchTest
	{
	protected:
		FSecondFrameProbe Probe;

		void SetUp() override
		{
			FLaunchTest::SetUp();
			PlatformSetDeviceFolder(FILE_DEVICE_DISC0, QOR_SAMPLE_DISC0);
			SetProfileStoreLink(&Probe);
		}
		void TearDown() override
		{
			SetProfileStoreLink(nullptr);
			unsetenv("QOR_RUN_FRAMES");
			ForgetBoot();
			FLaunchTest::TearDown();
		}

		// What a boot leaves, as a new process would not have it.
		static void ForgetBoot()
		{
			SetGameEngineLink(nullptr);
			ForgetEngineMemory();
			StartEngineMemory();
			PlatformDisplayReset();
			PlatformGfxInit();
			TumsaResetZoneTracking();
		}

		// The module booted on Map as its executable boots it, for three
		// frames on the test's clock.
		void Boot(EBuildConfig Config, const char* Map)
		{
			BuildConfig = Config;
			setenv("QOR_RUN_FRAMES", "3", 1);
			PlatformSetManualClock(true, 1000000);
			PlatformSetManualDelays(true);
			const TCHAR* Args[] = {Config == BUILD_Online ? "qoron" : "qoroff", Map};
			testing::internal::CaptureStdout();
			EXPECT_EQ(RunUserMain(2, Args, &LaunchMain), 0);
			testing::internal::GetCapturedStdout();
			PlatformSetManualDelays(false);
			PlatformSetManualClock(false);
		}
	};
}

TEST_F(FSampleAudioBootTest, TheAudioListensAndTakesTheMapsAmbience)
{
	const struct
	{
		EBuildConfig Config;
		const char* Map;
		const char* Ambience;
		std::vector<std::string> AmbientActors;
	} Cases[] = {
		{BUILD_Online, "Menumap0.jexmap", "MenuAmbience", {}},
		{BUILD_Offline, "M01_BEACH.jexmap", "MissionAmbience", {"Crate0", "FountainSound0"}},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Map);
		Probe.Heard = FAmbienceSeen();
		ForgetBoot();
		Boot(C.Config, C.Map);
		const FAmbienceSeen& H = Probe.Heard;
		ASSERT_GE(H.Frames, 2);
		ASSERT_TRUE(H.AudioObject);
		EXPECT_TRUE(H.ListensThroughFirstViewport);
		EXPECT_TRUE(H.ZoneSoundsOn);
		EXPECT_EQ(H.ZoneSounds, std::vector<std::string>{C.Ambience});
		EXPECT_EQ(H.AmbientActors, C.AmbientActors);
		EXPECT_TRUE(H.ZoneLogicRan);
		EXPECT_TRUE(H.ShowSound);
		EXPECT_TRUE(H.UnshowSound);
	}
}
