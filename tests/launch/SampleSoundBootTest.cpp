// The sample's sound as the executables boot it, in this process: the
// audio object the engine makes from the sample's ini loads the project
// from the sample disc in map mode, and with it the maps file's fix and the
// entry of the map it boots (the menu map or the mission), their events
// found by id and by name; with "-nosound" there is none.
#include "tests/launch/LaunchFixture.h"
#include "devkit/sound/SampleSound.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineInit.h"
#include "frontend/ProfileStoreLink.h"
#include "launch/EngineStart.h"
#include "launch/ModuleEntry.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/GraphicsLib.h"
#include "sound/audio/TumsaAudioSubsystem.h"
#include "sound/tumsa/banks/SndBankLayer.h"
#include "sound/tumsa/banks/SndEventNames.h"
#include "sound/tumsa/banks/SndMaps.h"
#include "sound/tumsa/events/SndEventState.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/Viewport.h"
#include "core/base/OutputDevice.h"
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/data/SndDataPath.h"
#include "tests/support/EngineFixture.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
	// What the audio object holds in the main loop's first frame.
	struct FHeard
	{
		bool Probed = false;
		bool AudioObject = false;
		bool Reached = false;
		bool ProjectLoaded = false;
		bool Localised = false;
		bool MapMode = false;
		std::string Language;
		// The maps file's entries loaded: the fix and the map.
		std::string Fix, Map;
		// Each event of the fix and the map found by id, and by its name
		// through the event table the map's load loaded.
		std::vector<std::string> EventsFound, NamesFound;
		// What "PLAY NAME=LanguageBlip" typed at the console started: the
		// sound engine's records of that event before and after.
		INT BlipsBefore = 0, BlipsAfter = 0;
	};

	// The main loop's per-frame call to the profile store, used to look at
	// the running game once.
	class FFirstFrameProbe : public FProfileStoreLink
	{
	public:
		FHeard Heard;
		void Update() override
		{
			if (Heard.Probed)
				return;
			Heard.Probed = true;
			// The engine's audio object, and the one the links reach.
			UAudioSubsystem* Audio = GameEngineObject ? GameEngineObject->Audio : nullptr;
			Heard.AudioObject = Audio != nullptr;
			if (!Audio)
				return;
			Heard.Reached = Audio == (UAudioSubsystem*)TumsaAudioObject && Audio == EngineAudioLink->GetAudio(GameEngineObject);
			Heard.ProjectLoaded = SND_fn_bIsProjectLoaded();
			if (const SndProjectHeader* H = SND_fn_pGetProjectHeader())
				Heard.Localised = H->Localised != 0;
			Heard.Language = SND_fn_pGetLanguage();
			Heard.MapMode = SND_fn_lGetLoadMode() == SND_LOAD_MODE_MAP;
			Heard.Fix = SndLoadedMapName(true);
			Heard.Map = SndLoadedMapName(false);
			std::vector<FSampleSoundEvent> All(std::begin(SampleSoundEvents), std::end(SampleSoundEvents));
			All.insert(All.end(), std::begin(SampleLocalisedEvents), std::end(SampleLocalisedEvents));
			for (const FSampleSoundEvent& E : All)
			{
				if (strcmp(E.Map, "Fix") && Heard.Map != E.Map)
					continue;
				if (SND_fn_pGetEventById(E.Id))
					Heard.EventsFound.push_back(E.Name);
				if (SND_fn_lGetEventIdFromName(E.Name) == (INT)E.Id)
					Heard.NamesFound.push_back(E.Name);
			}
			const FSampleSoundEvent* Blip = FindSampleSoundEvent("LanguageBlip", Heard.Map.c_str());
			UViewport* Viewport = FirstViewportOf(GameEngineObject->Client);
			if (Blip && Viewport)
			{
				Heard.BlipsBefore = Records(Blip->Id);
				ClientLink->ViewportExec(Viewport, "PLAY NAME=LanguageBlip", *GlobalLog);
				Heard.BlipsAfter = Records(Blip->Id);
			}
		}

		static INT Records(DWORD EventId)
		{
			INT Count = 0;
			for (SndPlayingEvent* R = GSnd.Playing.Head; R; R = R->Next)
				Count += R->Event && R->Event->Id() == EventId;
			return Count;
		}
	};

	class FSampleSoundBootTest : public FLaunchTest
	{
	protected:
		FFirstFrameProbe Probe;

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
			unsetenv("QOR_LANGUAGE");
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
		}

		// The module booted on Map as its executable boots it, for two
		// frames on the test's clock.
		void Boot(EBuildConfig Config, const char* Map, const char* Switch)
		{
			BuildConfig = Config;
			setenv("QOR_RUN_FRAMES", "2", 1);
			PlatformSetManualClock(true, 1000000);
			PlatformSetManualDelays(true);
			std::vector<const TCHAR*> Args = {Config == BUILD_Online ? "qoron" : "qoroff", Map};
			if (*Switch)
				Args.push_back(Switch);
			testing::internal::CaptureStdout();
			EXPECT_EQ(RunUserMain((INT)Args.size(), Args.data(), &LaunchMain), 0);
			testing::internal::GetCapturedStdout();
			PlatformSetManualDelays(false);
			PlatformSetManualClock(false);
		}
	};
}

TEST_F(FSampleSoundBootTest, TheSampleMapsLoadTheProjectWithTheFixAndTheirEntry)
{
	// The front end's cues and music, in the fix beside the themes.
#define QOR_FRONT_END_SOUNDS "Click", "Back", "Continue", "highlight", "menu", "menu_online", "mission_completed", "mission_failed"
	const std::vector<std::string> Menu = {"MenuTheme", "CalmTheme", "TenseTheme", "MenuAmbience", QOR_FRONT_END_SOUNDS, "LanguageBlip"};
	const std::vector<std::string> Mission = {"MenuTheme", "CalmTheme", "TenseTheme", "MissionAmbience", "CrateHum", "ScriptChime",
		"FountainWater", "StepTone", "ZoomIn", "ZoomOut", QOR_FRONT_END_SOUNDS, "MG42Loop", "MG42Stop", "ThompsonBurst", "MortarShot", "LanguageBlip"};
#undef QOR_FRONT_END_SOUNDS
	struct FCase
	{
		EBuildConfig Config;
		const char* Map;
		const char* Switch;
		// The console's language setting.
		const char* Language;
		bool Audio;
		const char* Folder;
		const char* Entry;
		const std::vector<std::string>* Events;
		// The banks' map: the mission list's disc name of a story map, the
		// menu's otherwise.
		const char* BankMap;
	} Cases[] = {
		{BUILD_Online, "Menumap0.jexmap", "", "1", true, "Int", "Menumap0", &Menu, "menumap0"},
		{BUILD_Offline, "M01_BEACH.jexmap", "", "2", true, "Fra", "M01_BEACH", &Mission, "M01_BEACH"},
		{BUILD_Online, "M01_BEACH.jexmap", "", "3", true, "ESP", "M01_BEACH", &Mission, "M01_BEACH"},
		{BUILD_Online, "Menumap0.jexmap", "-nosound", "1", false, "", "", nullptr, ""},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(std::string(C.Map) + " " + C.Switch + " language " + C.Language);
		setenv("QOR_LANGUAGE", C.Language, 1);
		Probe.Heard = FHeard();
		ForgetBoot();
		Boot(C.Config, C.Map, C.Switch);
		const FHeard& H = Probe.Heard;
		ASSERT_TRUE(H.Probed);
		EXPECT_EQ(H.AudioObject, C.Audio);
		EXPECT_EQ(GameEngineObject && GameEngineObject->Audio, C.Audio);
		if (!C.Audio)
			continue;
		EXPECT_TRUE(H.Reached);
		EXPECT_STREQ(SoundBankMapName, C.BankMap);
		EXPECT_TRUE(H.ProjectLoaded);
		EXPECT_TRUE(H.MapMode);
		EXPECT_TRUE(H.Localised);
		EXPECT_EQ(H.Language, C.Folder);
		EXPECT_EQ(H.Fix, "Fix");
		EXPECT_EQ(H.Map, C.Entry);
		EXPECT_EQ(H.EventsFound, *C.Events);
		EXPECT_EQ(H.NamesFound, *C.Events);
		EXPECT_EQ(H.BlipsBefore, 0);
		EXPECT_EQ(H.BlipsAfter, 1) << "the console's PLAY NAME= plays it";
	}
}
