#include "core/base/CoreGlobals.h"
#include "engine/audio/Sound.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "sound/AudioSubsystemLink.h"
#include "sound/audio/TumsaAudioSources.h"
#include "tests/sound/audio/TumsaAudioFixture.h"
#include "sound/tumsa/banks/SndBankRecord.h"
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"
#include "tests/support/SettingScope.h"

#include <cstring>

namespace
{
	using FRequests = std::vector<std::pair<std::string, INT>>;

	class FTumsaAudioSubsystemTest : public FTumsaAudioTest
	{
	};
}

// While the subsystem exists the engine's actors and the launcher reach
// it; once it is collected both links answer as before.
TEST_F(FTumsaAudioSubsystemTest, FillsTheAudioLinksWhileItExists)
{
	UObject* Engine = UObject::GetTransientPackage();
	EXPECT_EQ(EngineAudioLink->GetAudio(Engine), nullptr);
	Make();
	ASSERT_NE(Audio, nullptr);
	EXPECT_STREQ(Audio->GetClass()->GetName(), "TumsaAudioSubsystem");
	EXPECT_EQ(EngineAudioLink->GetAudio(Engine), Audio);
	EXPECT_EQ(EngineAudio(nullptr), nullptr);

	WriteProject({"MENU_NL"});
	ASSERT_EQ(Audio->Init(), 1);
	EXPECT_TRUE(TumsaAudioInitialised());
	AudioSubsystemLink->Destroy();
	EXPECT_FALSE(TumsaAudioInitialised());
	EXPECT_EQ(GlobalAudio, nullptr);
	EXPECT_EQ(Audio->Banks.Num(), 0);

	Audio = nullptr;
	UObject::CollectGarbage(0);
	EXPECT_EQ(EngineAudioLink->GetAudio(Engine), nullptr);
}

// Start-up: the directories, the language folder, the nineteen category
// types, the reference volumes and the published object; a second Init
// changes nothing.
TEST_F(FTumsaAudioSubsystemTest, InitStartsTheEngineOnceAndTwiceChangesNothing)
{
	WriteProject({"MENU_NL", "MENU_L", "MUSIC"});
	Make();
	FSettingScope English("QOR_LANGUAGE", "1");
	ASSERT_EQ(Audio->Init(), 1);
	EXPECT_EQ(GlobalAudio, Audio);
	EXPECT_STREQ(SND_fn_pGetMasterDirectory(), "Sounds/");
	EXPECT_STREQ(SND_fn_pGetLanguage(), "Int");
	// The partial "Sounds\" and its language folder are the master's own.
	EXPECT_EQ(SND_fn_lGetPartialDirectoryCount(), 0);
	EXPECT_EQ(SND_fn_bIsDataDirectoryKnown("Sounds/Int/"), 1);
	EXPECT_EQ(SND_fn_lGetSoundObjectTypeCount(), 20) << "the engine's own type and the nineteen categories";
	EXPECT_NE(TumsaMicrophoneHandle(0), -1);
	for (INT C = 1; C <= 19; C++)
	{
		EXPECT_FLOAT_EQ(UTumsaAudioSubsystem::ReferenceVolume(C), 0.f) << C;
		EXPECT_FLOAT_EQ(Audio->FadeTarget[C], 100.f) << C;
		EXPECT_FLOAT_EQ(Audio->FadeLevel[C], 100.f) << C;
		EXPECT_FLOAT_EQ(Audio->SavedTarget[C], 100.f) << C;
	}
	const FRequests Loaded = {{"MENU_NL", 1}, {"MENU_L", 1}, {"MUSIC", 1}};
	EXPECT_EQ(Requests(), Loaded);
	EXPECT_FLOAT_EQ(GLoadingProgress, 0.5f + 1.f / 3.f);
	EXPECT_FALSE(TumsaBankGateOpen());

	Audio->SaveFadeValue();
	ASSERT_EQ(TumsaSavedFadeCounter, 1);
	const INT Types = SND_fn_lGetSoundObjectTypeCount();
	EXPECT_EQ(Audio->Init(), 1);
	EXPECT_EQ(TumsaSavedFadeCounter, 0) << "a saved fade is forgotten even when sound runs";
	EXPECT_EQ(SND_fn_lGetSoundObjectTypeCount(), Types);
	EXPECT_EQ(Requests(), Loaded);
}

// The movie path: Destroy and Init again, round after round, reload the
// project and ask for the map's banks afresh.
TEST_F(FTumsaAudioSubsystemTest, DestroyAndInitAgainReloadTheBanks)
{
	WriteProject({"MENU_NL", "MENU_L", "MUSIC"});
	Make();
	for (INT Round = 0; Round < 50; Round++)
	{
		ASSERT_EQ(Audio->Init(), 1) << Round;
		ASSERT_EQ(Audio->Banks.Num(), 3) << Round;
		ASSERT_EQ(SND_fn_lGetBankCount(), 3) << Round;
		Audio->Destroy();
		ASSERT_FALSE(TumsaAudioInitialised()) << Round;
		ASSERT_EQ(Audio->Banks.Num(), 0) << Round;
	}
}

// The banks each map name asks for, and the name the engine keeps.
TEST_F(FTumsaAudioSubsystemTest, MapNamesGiveTheirBanks)
{
	struct FCase
	{
		const char* Map;
		const char* Kept;
		std::vector<std::string> Banks;
	} Cases[] = {
		{"Menu_02", "Menu", {"MENU_NL", "MENU_L", "MUSIC"}},
		{"menu_01", "Menu", {"MENU_NL", "MENU_L", "MUSIC"}},
		{"XMenu_01", "XMenu_01", {"XMENU_01_NL", "XMENU_01_L", "MUSIC"}},
		{"M01_Beach_8bit", "M01_Beach", {"M01_BEACH_NL", "M01_BEACH_L", "MUSIC"}},
		{"menumap0", "menumap0", {"MENUMAP0_NL", "MENUMAP0_L", "MUSIC"}},
		{"ENTRY", "ENTRY", {}},
		{"M02_ENTRY_8BIT", "M02_ENTRY", {}},
	};
	WriteProject({"MENU_NL"});
	Make();
	for (const FCase& C : Cases)
	{
		StrCopyBounded(SoundBankMapName, SOUND_BANK_MAP_NAME_SIZE, C.Map);
		ASSERT_EQ(Audio->Init(), 1) << C.Map;
		EXPECT_STREQ(SoundBankMapName, C.Kept) << C.Map;
		EXPECT_STREQ(TumsaAudioMapName(), C.Kept) << C.Map;
		std::vector<std::string> Names;
		for (const auto& [Name, State] : Requests())
			Names.push_back(Name);
		EXPECT_EQ(Names, C.Banks) << C.Map;
		Audio->Destroy();
	}
}

TEST_F(FTumsaAudioSubsystemTest, NormalisesMapNamesInPlace)
{
	struct FCase
	{
		const char* In;
		const char* Out;
	} Cases[] = {
		{"Menu_01", "Menu"},
		{"_MENU_02_x", "Menu"},
		{"Menu_03", "Menu_03"},
		{"AMenu_02", "AMenu_02"},
		{"9menu_01", "9menu_01"},
		{"M05_8BIT", "M05"},
		{"M05_8bit_Menu", "M05"},
		{"Menu_01_8bit", "Menu"},
		{"", ""},
	};
	for (const FCase& C : Cases)
	{
		TCHAR Name[32];
		StrCopyBounded(Name, sizeof(Name), C.In);
		NormaliseSoundBankMapName(Name, sizeof(Name));
		EXPECT_STREQ(Name, C.Out) << C.In;
	}
}

// A missing bank stays wanted and is tried again at every load; a loaded
// one is not loaded twice.
TEST_F(FTumsaAudioSubsystemTest, MissingBanksAreRetriedLoadedOnesKept)
{
	WriteProject({"MENU_NL"});
	Make();
	ASSERT_EQ(Audio->Init(), 1);
	const FRequests First = {{"MENU_NL", 1}, {"MENU_L", 0}, {"MUSIC", 0}};
	EXPECT_EQ(Requests(), First);

	CSndReportRecorder Retried;
	Audio->LoadMapBanks();
	EXPECT_EQ(Requests(), First);
	EXPECT_EQ(Retried.Count(SND_TRACE, "Warning: Bank is already loaded or is being loaded."), 0);
	const SndBankRecord* Missing = SND_fn_pFindBank("MENU_L");
	ASSERT_NE(Missing, nullptr) << "tried again";
	EXPECT_NE(Missing->State, SND_BANK_LOADED);
}

// Every language but French and Spanish, and a setting that is no
// language, takes the international folder.
TEST_F(FTumsaAudioSubsystemTest, LanguageFolders)
{
	struct FCase
	{
		const char* Setting;
		const char* Folder;
	} Cases[] = {{"2", "Fra"}, {"3", "ESP"}, {"4", "Int"}, {"1", "Int"}, {"0", "Int"}, {"x", "Int"}};
	for (const FCase& C : Cases)
	{
		FSettingScope Language("QOR_LANGUAGE", C.Setting);
		EXPECT_STREQ(TumsaLanguageFolder(), C.Folder) << C.Setting;
	}
	WriteProject({});
	Make();
	FSettingScope German("QOR_LANGUAGE", "4");
	ASSERT_EQ(Audio->Init(), 1);
	EXPECT_STREQ(SND_fn_pGetLanguage(), "Int");
}

// A sound of generated data asks for its package's bank only while the
// gate is open: after the map's banks it stays shut until the next Init.
TEST_F(FTumsaAudioSubsystemTest, PackageBanksWaitForTheGate)
{
	WriteProject({"MENU_NL"});
	Make();
	ASSERT_EQ(Audio->Init(), 1);
	UPackage* Package = UObject::CreatePackage(nullptr, "Voices");
	USound* Sound = (USound*)UObject::ConstructObject(USound::GetClassObject(), Package, FName("Hello"), 0);
	Sound->SetFileType(FName("TumsaGen"));
	Audio->RegisterSound(Sound);
	EXPECT_EQ(Audio->Banks.Find(FString("VOICES")), nullptr);
	Audio->RequestMapBanks();
	EXPECT_FALSE(TumsaBankGateOpen());
	Audio->RegisterSound(Sound);
	EXPECT_EQ(Audio->Banks.Find(FString("VOICES")), nullptr);
}

// The categories' description record: positions in the engine's units,
// nothing written for no object, the reports' name of no object.
TEST_F(FTumsaAudioSubsystemTest, CategoryRecordAnswers)
{
	SndFloatVector Out = {7.f, 8.f, 9.f};
	TumsaCategorySource.Position(-1, &Out);
	TumsaCategorySource.Velocity(-1, &Out);
	EXPECT_FLOAT_EQ(Out.x, 7.f);
	EXPECT_FLOAT_EQ(Out.z, 9.f);
	char Name[16];
	TumsaCategorySource.Name(-1, Name, sizeof(Name));
	EXPECT_STREQ(Name, "Fantome");
	char Short[4];
	TumsaCategorySource.Name(-1, Short, sizeof(Short));
	EXPECT_STREQ(Short, "Fan");
	EXPECT_EQ(TumsaCategorySource.MicrophoneEnable(-1, 0), 1);
	EXPECT_EQ(TumsaCategorySource.MultiLayerParameter(-1, 0, 0), 0);

	// A listener of a subsystem that has not started keeps the defaults.
	FTumsaMicrophoneSource Microphone;
	Microphone.Position(0, &Out);
	EXPECT_FLOAT_EQ(Out.x, 1.f);
	Microphone.Right(0, &Out);
	EXPECT_FLOAT_EQ(Out.y, -1.f);
}

namespace
{
	// The bank-request gate is open only until the program's first map
	// banks are asked for, so this needs a process where no subsystem has
	// started yet.
	class FTumsaAudioGateOwnProcess : public FTumsaAudioTest
	{
	};
}

// A sound of generated data loaded with the first map, before the first
// Init, asks for its package's bank, which Init then loads with the map's.
TEST_F(FTumsaAudioGateOwnProcess, PackageBanksBeforeTheFirstInit)
{
	ASSERT_TRUE(TumsaBankGateOpen());
	WriteProject({"VOICES", "MENU_NL"});
	Make();
	UPackage* Package = UObject::CreatePackage(nullptr, "Voices");
	USound* Sound = (USound*)UObject::ConstructObject(USound::GetClassObject(), Package, FName("Hello"), 0);
	Sound->SetFileType(FName("TumsaGen"));
	Audio->RegisterSound(Sound);
	USound* Plain = (USound*)UObject::ConstructObject(USound::GetClassObject(), UObject::CreatePackage(nullptr, "Other"), FName("Plain"), 0);
	Audio->RegisterSound(Plain);
	const FRequests Asked = {{"VOICES", 0}};
	EXPECT_EQ(Requests(), Asked);
	ASSERT_EQ(Audio->Init(), 1);
	const FRequests Loaded = {{"VOICES", 1}, {"MENU_NL", 1}, {"MENU_L", 0}, {"MUSIC", 0}};
	EXPECT_EQ(Requests(), Loaded);
}

// The listener's viewports: the first one taken, the same one or none
// again changes nothing, a different one becomes the second (whose
// microphone the sound engine refuses), and another replaces the first.
TEST_F(FTumsaAudioSubsystemTest, ViewportsFollowTheirRules)
{
	WriteProject({});
	Make();
	ASSERT_EQ(Audio->Init(), 1);
	static BYTE Places[3];
	UViewport* A = (UViewport*)&Places[0];
	UViewport* B = (UViewport*)&Places[1];
	UViewport* C = (UViewport*)&Places[2];
	struct FStep
	{
		UViewport* Given;
		UViewport* First;
		UViewport* Second;
	} Steps[] = {
		{nullptr, nullptr, nullptr},
		{(UViewport*)(intptr_t)-1, nullptr, nullptr},
		{A, A, nullptr},
		{A, A, nullptr},
		{nullptr, A, nullptr},
		{B, A, B},
		{B, A, B},
		{A, A, B},
		{C, C, B},
	};
	const INT FirstMicrophone = TumsaMicrophoneHandle(0);
	for (const FStep& S : Steps)
	{
		EXPECT_EQ(Audio->SetViewport(S.Given), 1);
		EXPECT_EQ(Audio->GetViewport(), S.First);
		EXPECT_EQ(TumsaViewport(0), S.First);
		EXPECT_EQ(TumsaViewport(1), S.Second);
	}
	EXPECT_EQ(TumsaMicrophoneHandle(0), FirstMicrophone);
	EXPECT_EQ(TumsaMicrophoneHandle(1), -1) << "one microphone at most";
}

// The console commands, each a whole word in any case: what they answer
// and whether a playing sound goes on.
TEST_F(FTumsaAudioSubsystemTest, CommandsAreWholeWords)
{
	WriteProject({"MENU_NL"});
	Make();
	ASSERT_EQ(Audio->Init(), 1);
	struct FCase
	{
		const char* Command;
		UBOOL Answer;
		bool Stops;
	} Cases[] = {
		{"StopMusic", 0, false},
		{"GROUP NAME=Voices", 1, false},
		{"group", 1, false},
		{"GROUPS", 0, false},
		{"SHOWSOUND", 0, false},
		{"UNSHOWSOUND", 0, false},
		{"PLAY NAME=Nothing", 0, false},
		{"Plays", 0, false},
		{"Something", 0, false},
		{"stop", 0, true},
	};
	for (const FCase& C : Cases)
	{
		const INT Playing = SND_fn_lSendSoundEvent(-1, -1, 1, SND_fn_pGetEventById(0x10001), 0, 0, SND_NO_THEME_JUMP, 0.f);
		ASSERT_NE(Playing, -1) << C.Command;
		ASSERT_EQ(SND_fn_bIsSoundEventPlaying(Playing), 1) << C.Command;
		FCollectingDevice Out;
		EXPECT_EQ(Audio->Exec(C.Command, Out), C.Answer) << C.Command;
		EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Playing), C.Stops ? 0 : 1) << C.Command;
		EXPECT_EQ(Out.Lines, 0) << C.Command;
		SND_fn_vStopSoundEvent(Playing);
	}
}
