// The sample's sound as the executables boot it, in this process: the
// audio object the engine makes from the sample's ini loads the project
// from the sample disc and the three banks of the bank map name "menumap0"
// on the menu map and on the mission map; with "-nosound" there is none.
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
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/data/SndDataPath.h"
#include "tests/support/EngineFixture.h"

#include <algorithm>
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
		std::string Language;
		std::vector<std::pair<std::string, INT>> Banks;
		// Each event of the sample's banks found by id, and by its name
		// through the event table.
		std::vector<std::string> EventsFound, NamesFound;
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
			for (TMap<FString, FBankRequest*>::TIterator It(TumsaAudioObject->Banks); It; ++It)
				Heard.Banks.push_back({*It.Key(), It.Value()->State});
			std::vector<FSampleSoundEvent> All(std::begin(SampleSoundEvents), std::end(SampleSoundEvents));
			All.push_back(SampleLocalisedEvent);
			const bool Names = SND_fn_bLoadMapEventNames("MENUMAP0") != 0;
			for (const FSampleSoundEvent& E : All)
			{
				if (SND_fn_pGetEventById(E.Id))
					Heard.EventsFound.push_back(E.Name);
				if (Names && SND_fn_lGetEventIdFromName(E.Name) == (INT)E.Id)
					Heard.NamesFound.push_back(E.Name);
			}
			if (Names)
				SND_fn_bUnloadMapEventNames("MENUMAP0");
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

TEST_F(FSampleSoundBootTest, TheSampleMapsLoadTheProjectAndTheirThreeBanks)
{
	const std::vector<std::pair<std::string, INT>> AllLoaded = {
		{"MENUMAP0_NL", FBankRequest::Loaded}, {"MENUMAP0_L", FBankRequest::Loaded}, {"MUSIC", FBankRequest::Loaded}};
	const std::vector<std::string> Events = {"MenuAmbience", "MissionAmbience", "CrateHum", "ScriptChime", "MenuMusic", "LanguageBlip"};
	struct FCase
	{
		EBuildConfig Config;
		const char* Map;
		const char* Switch;
		// The console's language setting.
		const char* Language;
		bool Audio;
		const char* Folder;
	} Cases[] = {
		{BUILD_Online, "Menumap0.jexmap", "", "1", true, "Int"},
		{BUILD_Offline, "M01_BEACH.jexmap", "", "2", true, "Fra"},
		{BUILD_Online, "M01_BEACH.jexmap", "", "3", true, "ESP"},
		{BUILD_Online, "Menumap0.jexmap", "-nosound", "1", false, ""},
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
		EXPECT_STREQ(SoundBankMapName, "menumap0");
		EXPECT_TRUE(H.ProjectLoaded);
		EXPECT_TRUE(H.Localised);
		EXPECT_EQ(H.Language, C.Folder);
		std::vector<std::pair<std::string, INT>> Banks = H.Banks;
		std::sort(Banks.begin(), Banks.end());
		std::vector<std::pair<std::string, INT>> Want = AllLoaded;
		std::sort(Want.begin(), Want.end());
		EXPECT_EQ(Banks, Want);
		EXPECT_EQ(H.EventsFound, Events);
		EXPECT_EQ(H.NamesFound, Events);
	}
}
