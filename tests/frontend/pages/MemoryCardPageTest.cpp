// The boot page on the sample's "P_MemoryCard", switched to as the game
// engine switches to it in the menu map's first frame: the direct routes
// by return page, the title screen and Start, the memory stick's sequence
// over a scripted request, the loading notice on the menu clock, the
// fallbacks and the warning's answers.
#include "tests/frontend/pages/SamplePagesFixture.h"
#include "frontend/FrontEndHost.h"
#include "frontend/pages/MemoryCardPage.h"
#include "frontend/pages/MenuPage.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/saves/ProfileStore.h"
#include "frontend/saves/SaveDataRequest.h"
#include "core/base/BuildConfig.h"
#include "game/rules/MissionList.h"
#include "platform/MemoryMap.h"
#include "render_psp/GEFrame.h"
#include "ui/base/Listener.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/document/PageStack.h"
#include "ui/document/Runtime.h"
#include "ui/element/Element.h"
#include "ui/element/Visual.h"
#include "ui/text/Text.h"
#include "ui/timeline/Instance.h"

#include <cstring>
#include <map>
#include <string>

namespace
{
	// The launcher's part: the start's flag and the menu clock by hand.
	class FBootTestHost : public FFrontEndHost
	{
	public:
		bool bColdStart = true;
		bool bReplayingLoad = false;
		QWORD Micros = 1000000;
		// The record that crossed the reboot in graphics memory.
		FOptionsRecord BootCopy{};
		bool FirstStartFlag() override { return bColdStart; }
		const BYTE* GetOptionsBootCopy() override { return reinterpret_cast<const BYTE*>(&BootCopy); }
		bool LoadStreamReplaying() override { return bReplayingLoad; }
		QWORD NowMicros() override { return Micros; }
	};

	// The stick: each start ends, on the next update, with the state its
	// mode is given (done by default); a load fills the record's data.
	class FBootTestRequest : public FSaveDataRequest
	{
	public:
		std::vector<std::string> Starts;
		std::map<std::string, INT> Ends;
		INT State = 1, Next = 1;
		FOptionsRecord Saved{};
		BYTE* Into = nullptr;
		void SetRequest(const TCHAR*, const TCHAR*, INT) override
		{
			Starts.push_back("set");
			State = 1;
		}
		UBOOL Load(BYTE* Record) override
		{
			Into = Record;
			return Start("load");
		}
		UBOOL QuerySizes() override { return Start("sizes"); }
		UBOOL FindNewest(BYTE*) override { return Start("list"); }
		void Update() override
		{
			if (State != 0)
				return;
			State = Next;
			if (State == 2 && Into)
				memcpy(Into + 36, reinterpret_cast<BYTE*>(&Saved) + 36, sizeof(Saved) - 36);
			Into = nullptr;
		}
		INT GetState() override { return State; }

	private:
		UBOOL Start(const char* What)
		{
			Starts.push_back(What);
			const auto Found = Ends.find(What);
			Next = Found == Ends.end() ? 2 : Found->second;
			State = 0;
			return 1;
		}
	};

	class MemoryCardPageTest : public SamplePagesTest
	{
	protected:
		FBootTestHost Host;
		FBootTestRequest Request;
		FMissionList Missions;
		FMissionList* SavedMissions = nullptr;
		FMemoryCardPage* Boot = nullptr;

		void SetUp() override
		{
			SamplePagesTest::SetUp();
			SetFrontEndHost(&Host);
			SetSaveDataRequest(&Request);
			SavedMissions = GMissionList;
			GMissionList = &Missions;
			GCreateProfileFromBoot = 0;
			FProfileStore* Store = SaveProfileManager();
			Store->GetRecord() = FOptionsRecord{};
			FProfileStore::WriteOptionDefaults(Store->GetRecord());
			Request.Saved = Store->GetRecord();
			strcpy(Request.Saved.ProfileName, "Stick Anna");
			Request.Saved.MusicVolume = 1;
			Request.Saved.HighestStoryMission = 4;
			Request.Starts.clear();
		}
		void TearDown() override
		{
			Manager->UnloadDocument(0);
			GMissionList = SavedMissions;
			SetSaveDataRequest(nullptr);
			SetFrontEndHost(nullptr);
			SamplePagesTest::TearDown();
		}
		// The game engine's switch in the menu map's first frame.
		void Switch()
		{
			Boot = dynamic_cast<FMemoryCardPage*>(Manager->SwitchToPage("P_MemoryCard"));
			ASSERT_NE(Boot, nullptr);
		}
		// Frames as the main loop runs them: the store's pump, then the menus.
		void Frames(INT Count)
		{
			for (INT i = 0; i < Count; i++)
			{
				SaveProfileManager()->Update();
				Run(1);
			}
		}
		static std::string TopName()
		{
			OrvelPage* Top = TopPage();
			for (const char* Name : {"P_MemoryCard", "P_MainMenu", "P_Story", "P_ChaptersB", "P_Skirmish", "P_SkirmishMission",
					 "P_SkirmishMode", "P_CreateProfile", "Dialog"})
				if (Top && Top->Id == NameHash(Name))
					return Name;
			return Top ? "other" : "none";
		}
		void Press(const OrvelEvent& Key)
		{
			Manager->HandleInput(&Key, true, 0.f);
			Manager->HandleInput(&Key, false, 0.f);
		}
		// A cold start through Start to the end of the sequence.
		void StartAndLoad()
		{
			Switch();
			Frames(20);
			Press(MenuKeyStart);
			Frames(6);
		}
		const FOptionsRecord& Vram() const { return *static_cast<const FOptionsRecord*>(PlatformPtr(EDRAM_BASE + GE_OPTIONS_RECORD)); }
	};
}

TEST_F(MemoryCardPageTest, ARebootRoutesAtOnceByItsReturnPage)
{
	struct
	{
		INT ReturnPage;
		const char* Online;
		const char* Offline;
		INT Kind;
	} Rows[] = {
		{0, "P_MainMenu", "P_MainMenu", MK_None},
		{1, "P_Story", "P_Story", MK_None},
		{2, "P_ChaptersB", "P_ChaptersB", MK_Story},
		{3, "P_Skirmish", "P_Skirmish", MK_None},
		{4, "P_SkirmishMission", "P_SkirmishMission", MK_SoloSkirmish},
		{5, nullptr, "P_SkirmishMode", MK_NetSkirmish},
		{6, "P_Skirmish", "P_Skirmish", MK_None},
		{7, "P_Skirmish", "P_Skirmish", MK_None},
		{8, "P_MemoryCard", "P_MemoryCard", MK_None},
		{9, "P_MemoryCard", "P_MemoryCard", MK_None},
	};
	Host.bColdStart = false;
	FProfileStore::WriteOptionDefaults(Host.BootCopy);
	strcpy(Host.BootCopy.ProfileName, "Back Anna");
	Host.BootCopy.HighestStoryMission = 2;
	for (EBuildConfig Module : {BUILD_Online, BUILD_Offline})
		for (const auto& Row : Rows)
		{
			strcpy(Manager->Options.ProfileName, "");
			Manager->Options.HighestStoryMission = -1;
			// The online lobby route needs the ad hoc link: the lobby tests' part.
			const char* Expected = Module == BUILD_Online ? Row.Online : Row.Offline;
			if (!Expected)
				continue;
			BuildConfig = Module;
			Missions.Kind = MK_None;
			Missions.SessionRole = SR_Host;
			Missions.QTP = Row.ReturnPage;
			Switch();
			Frames(2);
			EXPECT_EQ(TopName(), Expected) << "return page " << Row.ReturnPage << ", module " << Module;
			EXPECT_EQ(Missions.Kind, Row.Kind) << "return page " << Row.ReturnPage;
			if (Row.ReturnPage == 4)
			{
				EXPECT_EQ(Missions.SessionRole, SR_None);
			}
			EXPECT_TRUE(Request.Starts.empty()) << "no profile is loaded";
			// The profile that crossed the reboot stays the player's.
			EXPECT_STREQ(Manager->Options.ProfileName, "Back Anna") << "return page " << Row.ReturnPage;
			EXPECT_EQ(Manager->Options.HighestStoryMission, 2) << "return page " << Row.ReturnPage;
			GetRuntime()->PageStack.PopPage(false, 0);
		}
	BuildConfig = BUILD_Online;
}

TEST_F(MemoryCardPageTest, TheTitleScreenWaitsForStartAndThenLoadsTheNewestProfile)
{
	Switch();
	OrvelInstance* Title = PageInstance(Boot->Page, "Title");
	OrvelInstance* Notice = PageInstance(Boot->Page, "Title2");
	OrvelInstance* Decoration = PageInstance(Boot->Page, 0xE9B99DC7u);
	EXPECT_EQ(Boot->State, FMemoryCardPage::STATE_TitleScreen);
	EXPECT_TRUE(Title->IsVisible() && Decoration->IsVisible());
	EXPECT_FALSE(Notice->IsVisible());
	OrvelPoint At;
	Title->Element->Visual->GetPosition(At);
	EXPECT_EQ(At.X, 82);
	EXPECT_EQ(At.Y, 180);
	std::vector<std::string> Calls = TakeCalls("SetCategoryVolume");
	EXPECT_NE(std::find(Calls.begin(), Calls.end(), "SetCategoryVolume 13 80"), Calls.end()) << ::testing::PrintToString(Calls);
	EXPECT_EQ(GMenuMusicPlaying, 1) << "the menu music starts with the title screen";

	// Start before the title text is set does nothing; other keys never.
	Boot->KeyUp(nullptr, &MenuKeyStart);
	EXPECT_EQ(Boot->State, FMemoryCardPage::STATE_TitleScreen);
	Frames(20);
	EXPECT_EQ(ShownText(Title), "Press Start");
	for (const OrvelEvent* Key : {&MenuKeyCross, &MenuKeyCircle, &MenuKeySelect})
		Press(*Key);
	EXPECT_EQ(Boot->State, FMemoryCardPage::STATE_TitleScreen);
	EXPECT_TRUE(Request.Starts.empty());

	// Start: the sizes, the listing, the load, one step a frame; no start
	// while a load stream replays.
	Host.bReplayingLoad = true;
	Press(MenuKeyStart);
	EXPECT_EQ(GMenuMusicPlaying, 0);
	Frames(3);
	EXPECT_TRUE(Request.Starts.empty());
	Host.bReplayingLoad = false;
	Frames(6);
	EXPECT_EQ(Request.Starts, std::vector<std::string>({"sizes", "list", "load"}));
	EXPECT_EQ(Boot->State, FMemoryCardPage::STATE_NoticeShown);
	EXPECT_FALSE(Title->IsVisible() || Decoration->IsVisible());
	EXPECT_TRUE(Notice->IsVisible());
	EXPECT_EQ(static_cast<OrvelTextBase*>(Notice->Element)->OwnString, std::u16string(u"Loading\u2122\nwait").c_str());

	// The notice stays more than 3 s of the menu clock, however quick the load.
	Host.Micros += 3000000;
	Frames(3);
	EXPECT_EQ(TopName(), "P_MemoryCard");
	Host.Micros += 1;
	Frames(2);
	EXPECT_EQ(TopName(), "P_MainMenu");
	EXPECT_STREQ(Manager->Options.ProfileName, "Stick Anna");
	EXPECT_EQ(Manager->Options.MusicVolume, 1);
	EXPECT_EQ(memcmp(&Vram(), &Manager->Options, sizeof(FOptionsRecord)), 0) << "saved for the next reboot";
}

TEST_F(MemoryCardPageTest, ARecordFromTheStickIsCheckedBeforeItIsApplied)
{
	memset(Request.Saved.ProfileName, 'x', sizeof(Request.Saved.ProfileName));
	Request.Saved.Difficulty = 9;
	Request.Saved.HighestStoryMission = 40;
	StartAndLoad();
	Host.Micros += 3000001;
	Frames(4);
	ASSERT_EQ(TopName(), "P_MainMenu");
	EXPECT_EQ(strlen(Manager->Options.ProfileName), 15u);
	EXPECT_EQ(Manager->Options.Difficulty, 0);
	EXPECT_EQ(Manager->Options.HighestStoryMission, -1);
}

TEST_F(MemoryCardPageTest, WithoutAUsableProfileItFallsBackToTheDefaults)
{
	struct
	{
		const char* Step;
		INT End;
		const char* Page;
		const char* Warning;
	} Rows[] = {
		{"sizes", 5, "P_CreateProfile", nullptr},
		{"list", 3, "P_CreateProfile", nullptr},
		{"load", 4, "P_CreateProfile", nullptr},
		{"load", 6, "P_CreateProfile", nullptr},
		{"load", 7, "Dialog", "Damaged"},
		{"list", 8, "Dialog", "Read error"},
	};
	for (const auto& Row : Rows)
	{
		Request.Starts.clear();
		Request.Ends = {{Row.Step, Row.End}};
		GCreateProfileFromBoot = 0;
		Manager->Options.MusicVolume = 1;
		StartAndLoad();
		EXPECT_EQ(TopName(), Row.Page) << Row.Step << " ends " << Row.End;
		EXPECT_EQ(Boot->State, FMemoryCardPage::STATE_Warning);
		EXPECT_EQ(Manager->Options.MusicVolume, 3) << "the default options";
		EXPECT_STREQ(Manager->Options.ProfileName, "A default name ") << "cut to 15 characters";
		EXPECT_EQ(memcmp(&Vram(), &Manager->Options, sizeof(FOptionsRecord)), 0);
		EXPECT_EQ(GCreateProfileFromBoot, Row.Warning ? 0 : 1);
		if (Row.Warning)
		{
			ASSERT_NE(Boot->WarningBox, nullptr);
			EXPECT_EQ(ShownText(PageInstance(TopPage(), "Title")), "Warning");
			EXPECT_EQ(ShownText(PageInstance(TopPage(), "Content")), Row.Warning);
			EXPECT_TRUE(PageInstance(TopPage(), "POP_NO")->IsVisible()) << "YES and NO";
			EXPECT_EQ(Request.Starts.back(), Row.End == 7 ? "set" : Row.Step) << "damaged data resets the request";
		}
		while (GetRuntime()->PageStack.GetEntryCount() > 0)
			GetRuntime()->PageStack.PopPage(false, 0);
	}
}

TEST_F(MemoryCardPageTest, TheWarningsCrossTriesAgainAndCircleCreatesAProfile)
{
	Request.Ends = {{"load", 7}};
	StartAndLoad();
	ASSERT_EQ(TopName(), "Dialog");
	Frames(20);
	Request.Starts.clear();
	Request.Ends.clear();
	Press(MenuKeyCross);
	EXPECT_EQ(TopName(), "P_MemoryCard");
	Frames(6);
	EXPECT_EQ(Request.Starts, std::vector<std::string>({"sizes", "list", "load"})) << "the whole sequence again";

	while (GetRuntime()->PageStack.GetEntryCount() > 0)
		GetRuntime()->PageStack.PopPage(false, 0);
	Request.Ends = {{"load", 8}};
	StartAndLoad();
	ASSERT_EQ(TopName(), "Dialog");
	Frames(20);
	Manager->Options.MusicVolume = 3;
	Press(MenuKeyCircle);
	EXPECT_EQ(TopName(), "P_CreateProfile");
	EXPECT_EQ(GCreateProfileFromBoot, 1);
	EXPECT_STREQ(Manager->Options.ProfileName, "A default name ");
}
