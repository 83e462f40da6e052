// The skirmish start page on the sample's "P_SkirmishStart": alone, the
// first Cross starts the game; the host's START comes 30 ticks after the
// level info's first ready answer and its game 20 ticks after Cross; the
// client's quit question; a silent partner past engine frame 600, the
// wireless switch and a standby each replace the screen by a message whose
// OK leaves; the offline module only starts a game of its own.
#include "tests/frontend/pages/InGamePagesFixture.h"
#include "tests/support/SettingScope.h"
#include "core/base/BuildConfig.h"
#include "core/base/CoreGlobals.h"
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/level/Level.h"
#include "frontend/menu/FrontEnd.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/PageInstances.h"
#include "frontend/pages/SkirmishStartPage.h"
#include "game/rules/MissionList.h"
#include "launch/SystemCallbacks.h"
#include "ui/base/Geometry.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"

#include <string>

namespace
{
	// A level info whose "IsClientReady" answers its Answer and whose
	// "StartSkirmishGame" counts in Started.
	struct FStartPageInfoClass
	{
		UClass* Class = nullptr;
		UIntProperty* Answer = nullptr;
		UIntProperty* Started = nullptr;
	};

	// Found again when an earlier test made it.
	FStartPageInfoClass MakeStartPageInfoClass()
	{
		FStartPageInfoClass Made;
		UObject* Package = UObject::CreatePackage(nullptr, "SkirmishStartPageTest");
		if ((Made.Class = FindObject<UClass>(Package, "StartPageInfo")) != nullptr)
		{
			Made.Answer = FindField<UIntProperty>(Made.Class, "Answer");
			Made.Started = FindField<UIntProperty>(Made.Class, "Started");
			return Made;
		}
		Made.Class = MakeScriptClass(Package, "StartPageInfo", ALevelInfo::GetClassObject());
		Made.Answer = AddProperty<UIntProperty>(Made.Class, "Answer");
		Made.Started = AddProperty<UIntProperty>(Made.Class, "Started");
		UFunction* Ready = MakeFunction(Made.Class, "IsClientReady", FF_Event);
		UIntProperty* Out = AddParm<UIntProperty>(Ready, "Ready", PF_OutParm);
		LinkFunction(Ready);
		FScriptAssembler ReadyCode;
		ReadyCode.Token(Tok::Let).Local(Out).Instance(Made.Answer);
		ReadyCode.ReturnNothing().Byte(0x53);
		ReadyCode.InstallInto(Ready);
		UFunction* Start = MakeFunction(Made.Class, "StartSkirmishGame", FF_Event);
		LinkFunction(Start);
		FScriptAssembler StartCode;
		StartCode.Token(Tok::Let).Instance(Made.Started).IntConst(1);
		StartCode.ReturnNothing().Byte(0x53);
		StartCode.InstallInto(Start);
		FinishScriptClass(Made.Class);
		return Made;
	}

	class SkirmishStartPageTest : public InGamePagesTest
	{
	protected:
		FSkirmishStartPage* Start = nullptr;
		ALevelInfo* Info = nullptr;
		FStartPageInfoClass InfoClass;
		EBuildConfig SavedBuild = BuildConfig;
		INT SavedFrame = EngineFrameCounter;
		UBOOL SavedScripting = ScriptingEnabled;

		void SetUp() override
		{
			InGamePagesTest::SetUp();
			SetMenuText("MenuSkrStart", "TITLE", "Skirmish");
			SetMenuText("MenuSkr", "WAITING", "Waiting");
			for (const char* Key : {"START", "OK", "YES", "NO", "QUIT"})
				SetMenuText("Menu", Key, Key);
			for (const char* Key : {"NET_OFF", "NET_CLIENT_LOST", "NET_SERVER_LOST", "NET_SLEEPMODE", "NET_CLIENT_QUIT", "NET_CLIENT_DISCONNECTION"})
				SetMenuText("PopMsg", Key, Key);
			InfoClass = MakeStartPageInfoClass();
			Info = (ALevelInfo*)UObject::ConstructObject(
				InfoClass.Class, UObject::GetTransientPackage(), FName("StartPageInfo0", FNAME_Add), 0);
			// A level whose play has begun, as the map's (events wait for it).
			Info->Level = Info;
			Info->LevelFlags |= ALevelInfo::bBegunPlay;
			Manager->SetLevel(Info);
			BuildConfig = BUILD_Online;
			ScriptingEnabled = 1;
			EngineFrameCounter = 8;
			Missions.QTP = 5;
		}
		void TearDown() override
		{
			Manager->SetLevel(nullptr);
			GNetGameRunning = 0;
			BuildConfig = SavedBuild;
			EngineFrameCounter = SavedFrame;
			ScriptingEnabled = SavedScripting;
			InGamePagesTest::TearDown();
		}
		void Open(INT Kind, INT Role)
		{
			Missions.Kind = Kind;
			Missions.SessionRole = Role;
			Start = dynamic_cast<FSkirmishStartPage*>(OpenInGamePage("P_SkirmishStart"));
			ASSERT_NE(Start, nullptr);
		}
		bool PageUp() const { return TopPage() && TopPage()->Id == NameHash("P_SkirmishStart"); }
		std::string Text(const char* Name) const { return ShownText(PageInstance(TopPage(), Name)); }
		// The message while its panel shows, else "".
		std::string Message() const
		{
			OrvelInstance* Text = PageInstance(TopPage(), SKIRMISH_START_ERROR_TEXT_ID);
			return Text && Text->IsVisible() ? ShownText(Text) : std::string();
		}
		bool Shown(const char* Name) const
		{
			OrvelInstance* Instance = PageInstance(TopPage(), Name);
			return Instance && Instance->IsVisible();
		}
		// Where the element stands after the tick (the page's timeline poses
		// its elements each tick before the page's own update).
		void ExpectAt(const char* Name, INT X, INT Y) const
		{
			const OrvelPoint At = InstancePosition(PageInstance(TopPage(), Name));
			EXPECT_EQ(At.X, X) << Name;
			EXPECT_EQ(At.Y, Y) << Name;
		}
		INT Started() const { return *(INT*)((BYTE*)Info + InfoClass.Started->Offset); }
		void Answer(INT Ready) { *(INT*)((BYTE*)Info + InfoClass.Answer->Offset) = Ready; }
	};
}

TEST_F(SkirmishStartPageTest, TimingOfTheThreeStarts)
{
	// Ticks counted from the event that opens each step: the solo start at
	// the first Cross; the host's START 30 ticks after the first ready
	// answer, its game 20 ticks after Cross.
	Open(MK_SoloSkirmish, SR_None);
	EXPECT_EQ(Text("Element1"), "START");
	ExpectAt("Element7", 408, 226);
	ExpectAt("Element1", 402, 250);
	EXPECT_EQ(FocusedId(), NameHash("Element1"));
	{
		FSettingScope Wlan("QOR_WLAN_SWITCH", "0");
		Frames(90);
		EXPECT_TRUE(PageUp()) << "alone, the page waits for Cross, whatever the switch";
		EXPECT_FALSE(Shown("Element6"));
		Press(MenuKeyCross);
	}
	EXPECT_FALSE(PageUp());
	EXPECT_EQ(Started(), 1);

	*(INT*)((BYTE*)Info + InfoClass.Started->Offset) = 0;
	Open(MK_NetSkirmish, SR_Host);
	EXPECT_EQ(Text("Element1"), "Waiting");
	EXPECT_FALSE(Shown("Element7"));
	EXPECT_NE(FocusedId(), NameHash("Element1"));
	Press(MenuKeyCross);
	Frames(30);
	EXPECT_EQ(Start->StartCountdown, 0) << "Cross does nothing before START";
	Answer(1);
	Frames(1);
	EXPECT_EQ(Start->ReadyCounter, 2);
	Frames(29);
	EXPECT_FALSE(Start->bClientReady) << "29 ticks after the answer";
	Frames(1);
	EXPECT_TRUE(Start->bClientReady) << "30 ticks after the answer";
	EXPECT_EQ(Text("Element1"), "START");
	EXPECT_TRUE(Shown("Element7"));
	EXPECT_EQ(FocusedId(), NameHash("Element1"));
	Press(MenuKeyCross);
	EXPECT_EQ(GNetGameRunning, 1);
	EXPECT_EQ(Start->StartCountdown, 1);
	Press(MenuKeyCross);
	EXPECT_EQ(Start->StartCountdown, 1) << "a second Cross restarts nothing";
	Frames(19);
	EXPECT_TRUE(PageUp());
	EXPECT_EQ(Started(), 0);
	Frames(1);
	EXPECT_FALSE(PageUp()) << "20 ticks after Cross";
	EXPECT_EQ(Started(), 1);
}

TEST_F(SkirmishStartPageTest, ThePartnersSilencePastFrame600AndTheSwitchShowAMessageWhoseOkLeaves)
{
	const struct
	{
		INT Role;
		INT Frame;
		const char* Switch;
		const char* Message;
		INT QTP;
		BYTE PartnerLost;
	} Cases[] = {
		{SR_Host, 600, "1", "", 5, 0},
		{SR_Host, 608, "1", "NET_CLIENT_LOST", 5, 1},
		{SR_Joined, 608, "1", "NET_SERVER_LOST", 5, 0},
		{SR_Joined, 8, "0", "NET_OFF", 6, 0},
		{SR_Host, 8, "0", "NET_OFF", 6, 0},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(std::string(Case.Message) + " " + std::to_string(Case.Role) + " " + std::to_string(Case.Frame));
		FSettingScope Wlan("QOR_WLAN_SWITCH", Case.Switch);
		EngineFrameCounter = Case.Frame;
		Missions.QTP = 5;
		Open(MK_NetSkirmish, Case.Role);
		EXPECT_EQ(Message(), Case.Message);
		EXPECT_EQ(std::string(Start->MessageKey() ? Start->MessageKey() : ""), Case.Message) << "the state report's key";
		EXPECT_EQ(GPartnerLost, Case.PartnerLost);
		if (!*Case.Message)
			continue;
		EXPECT_EQ(Text("Element1"), "OK");
		EXPECT_TRUE(Shown("Element1"));
		EXPECT_FALSE(Shown("T_Quit"));
		Press(MenuKeyCross);
		EXPECT_EQ(Start->LeaveCounter, 1);
		EXPECT_EQ(Missions.QTP, Case.QTP);
	}
}

TEST_F(SkirmishStartPageTest, TheClientWaitsAndTogglesItsQuitQuestion)
{
	Open(MK_NetSkirmish, SR_Joined);
	ExpectAt("Element6", 408, 226);
	ExpectAt("T_Quit", 402, 250);
	EXPECT_TRUE(Shown("T_Quit"));
	EXPECT_FALSE(Shown("Element1"));
	EXPECT_EQ(Text("T_Quit"), "QUIT");
	Press(MenuKeyCross);
	Frames(30);
	EXPECT_TRUE(PageUp()) << "the client's Cross starts nothing";
	EXPECT_EQ(Started(), 0);
	Press(MenuKeyCircle);
	EXPECT_TRUE(Start->bQuitConfirmation);
	EXPECT_TRUE(Shown("Element1"));
	EXPECT_EQ(Text("Element1"), Start->GetText("Menu", "YES"));
	EXPECT_EQ(Text("T_Quit"), Start->GetText("Menu", "NO"));
	EXPECT_EQ(Message(), "NET_CLIENT_QUIT");
	Frames(1);
	ExpectAt("Element1", 402, 250);
	ExpectAt("Element6", 289, 225);
	ExpectAt("T_Quit", 282, 250);
	Press(MenuKeyCircle);
	EXPECT_FALSE(Start->bQuitConfirmation);
	EXPECT_FALSE(Shown("Element1"));
	EXPECT_EQ(Text("T_Quit"), "QUIT");
	Press(MenuKeyCircle);
	Press(MenuKeyCross);
	EXPECT_EQ(Start->LeaveCounter, 1) << "YES leaves";
}

// The sample's opening slides in only the title: the keys stay where the
// layout put them, through the opening and after a layout changed later
// (the client's message over its own layout), with no placing each tick.
TEST_F(SkirmishStartPageTest, TheLayoutIsPlacedOnceAndHoldsThroughTheTicks)
{
	Open(MK_NetSkirmish, SR_Host);
	ExpectAt("Element7", 408, 226);
	ExpectAt("Element1", 402, 250);
	Open(MK_NetSkirmish, SR_Joined);
	ExpectAt("Element6", 408, 226);
	ExpectAt("T_Quit", 402, 250);
	EXPECT_EQ(Start->MessageKey(), nullptr);
	FSettingScope Wlan("QOR_WLAN_SWITCH", "0");
	Frames(20);
	EXPECT_EQ(Message(), "NET_OFF");
	EXPECT_STREQ(Start->MessageKey(), "NET_OFF");
	ExpectAt("Element7", 408, 226);
	ExpectAt("Element1", 402, 250);
	EXPECT_FALSE(Shown("T_Quit"));
}

// For the level's failure checks a two-console skirmish is a network game
// only from the host's START: while the page waits it reports the link's
// failures itself.
TEST_F(SkirmishStartPageTest, TheNetworkGameBeginsAtTheStartNotAtTheBoot)
{
	RegisterFrontEnd();
	const UBOOL SavedListen = ListenSwitch;
	ListenSwitch = 1;
	Open(MK_NetSkirmish, SR_Host);
	EXPECT_FALSE(MenuManagerLink->IsNetworkGame());
	Answer(1);
	Frames(32);
	ASSERT_TRUE(Start->bClientReady);
	Press(MenuKeyCross);
	EXPECT_TRUE(MenuManagerLink->IsNetworkGame()) << "begun at the Cross";
	PopAllMenuPages();
	GNetGameRunning = 0;
	EXPECT_TRUE(MenuManagerLink->IsNetworkGame()) << "a listening boot without the page";
	ListenSwitch = SavedListen;
	SetMenuManagerLink(nullptr);
}

TEST_F(SkirmishStartPageTest, AStandbyShowsItsMessageAndTheOfflineModuleStartsOnlyAlone)
{
	Open(MK_NetSkirmish, SR_Host);
	ResumeComplete = 1;
	Frames(1);
	EXPECT_EQ(Message(), "NET_SLEEPMODE");
	EXPECT_EQ(Start->SleepShown, 1);
	ResumeComplete = 0;

	BuildConfig = BUILD_Offline;
	for (INT Kind : {MK_NetSkirmish, MK_SoloSkirmish})
	{
		SCOPED_TRACE(Kind);
		FSettingScope Wlan("QOR_WLAN_SWITCH", "0");
		Open(Kind, SR_None);
		Frames(10);
		EXPECT_EQ(Message(), "");
		Press(MenuKeyCross);
		EXPECT_EQ(PageUp(), Kind != MK_SoloSkirmish);
		EXPECT_EQ(Started(), Kind == MK_SoloSkirmish ? 1 : 0);
	}
}
