// The menu manager over a small document: documents and slots, pages and
// their objects, the input gate, the tick, the cues and the options.
#include "tests/frontend/menu/MenuFixture.h"
#include "frontend/FrontEndHost.h"
#include "frontend/pages/MenuPage.h"
#include "frontend/pages/MenuPageRegistry.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/PlayerInput.h"
#include "platform/MemoryMap.h"
#include "render_psp/GEFrame.h"
#include "ui/document/Page.h"
#include "ui/document/PageStack.h"
#include "ui/document/Runtime.h"
#include "ui/document/Path.h"
#include "ui/host/MenuPath.h"

#include <cstring>

namespace
{
	// The last stack entry is the page on top; an empty stack gives null.
	OrvelPage* MenuTestTop()
	{
		OrvelPageStack& Stack = GetRuntime()->PageStack;
		return Stack.GetEntryCount() ? Stack.GetEntry(Stack.GetEntryCount() - 1).Page : nullptr;
	}

	// A screen that keeps what reaches it.
	class FMenuTestScreen : public FMenuPage
	{
	public:
		using FMenuPage::FMenuPage;
		std::vector<DWORD> KeysUp;
		FMenuPage* ClosedChild = nullptr;
		DWORD ClosedResult = 0;
		// Returning 1 makes HandleInput report the release as consumed, and the code is kept so a
		// test can tell which key arrived.
		INT KeyUp(OrvelInteractiveInstance*, const OrvelEvent* Key) override
		{
			KeysUp.push_back(Key->Code);
			return 1;
		}
		void OnChildClosed(FMenuPage* Child, DWORD ChildResult) override
		{
			ClosedChild = Child;
			ClosedResult = ChildResult;
		}
	};
}

TEST_F(MenuManagerTest, SlotsTakeDocumentsUpToFiveAndFindThemByTheirExactName)
{
	Manager->LoadDocument("Small.mgb", -1);
	ASSERT_NE(Manager->Documents[0], nullptr);
	EXPECT_EQ(Manager->bInGame, 0);
	EXPECT_EQ(Manager->FindDocument("Small.mgb"), Manager->Documents[0]);
	// The case differs by one letter, which is enough for no match.
	EXPECT_EQ(Manager->FindDocument("small.mgb"), nullptr);
	// A document that cannot be opened leaves its slot empty, and the
	// search stops at the first empty slot.
	Manager->LoadDocument("Missing.mgb", 2);
	EXPECT_EQ(Manager->Documents[2], nullptr);
	// Slot 2 is filled here although its earlier load failed, so a failed load does not block the
	// slot.
	for (INT Slot = 1; Slot < MENU_DOCUMENT_SLOTS; Slot++)
		Manager->LoadDocument("Small.mgb", Slot);
	// A sixth, or a slot out of range, loads nothing and changes nothing.
	OrvelProject* Before[MENU_DOCUMENT_SLOTS];
	// The slots hold pointers, so comparing the bytes shows that each slot still has the same
	// document, not just an equal one.
	memcpy(Before, Manager->Documents, sizeof(Before));
	const INT Count = GetRuntime()->GetDocumentCount();
	// -1 filled slot 0 when the manager was empty; with all five slots held it must be refused
	// like the slots that do not exist.
	for (INT Slot : {-1, 5, -2, 99})
	{
		Manager->LoadDocument("Small.mgb", Slot);
		EXPECT_EQ(GetRuntime()->GetDocumentCount(), Count) << Slot;
		EXPECT_EQ(memcmp(Before, Manager->Documents, sizeof(Before)), 0) << Slot;
	}
	for (INT Slot = 0; Slot < MENU_DOCUMENT_SLOTS; Slot++)
		Manager->UnloadDocument(Slot);
	// Reaching 0 shows that the refused loads left no stray document open in the runtime.
	EXPECT_EQ(GetRuntime()->GetDocumentCount(), 0);
}

TEST_F(MenuManagerTest, APlainPageTakesKeysAtOnceAndAnOpeningHoldsThemBack)
{
	Manager->LoadDocument("Small.mgb", -1);
	// An unknown page name gives null and must not push anything on the stack.
	EXPECT_EQ(Manager->SwitchToPage("P_None"), nullptr);
	EXPECT_EQ(GetRuntime()->PageStack.GetEntryCount(), 0);

	FMenuPage* Plain = Manager->SwitchToPage("P_Plain");
	ASSERT_NE(Plain, nullptr);
	EXPECT_EQ(Manager->GetTopPageObject(), Plain);
	EXPECT_EQ(Plain->bAnimated, 0);
	EXPECT_EQ(Plain->bIntro, 0) << "shown at once";
	EXPECT_EQ(Manager->bInputEnabled, 1);
	// The shared plain page reacts to no key: the press reaches the page
	// and nothing consumes it.
	EXPECT_EQ(Manager->HandleInput(&MenuKeyCross, true, 0.f), 0);
	// The answer for a null key follows the gate: 0 here while input is open, 1 below while the
	// opening plays.
	EXPECT_EQ(Manager->HandleInput(nullptr, true, 0.f), 0);

	FMenuPage* Anim = Manager->SwitchToPage("P_Anim");
	ASSERT_NE(Anim, nullptr);
	EXPECT_EQ(GetRuntime()->PageStack.GetEntryCount(), 1) << "replacing the top page";
	EXPECT_EQ(Anim->bAnimated, 1);
	EXPECT_EQ(Manager->bInputEnabled, 0);
	EXPECT_EQ(Manager->HandleInput(&MenuKeyCross, true, 0.f), 1) << "the gate swallows every key";
	EXPECT_EQ(Manager->HandleInput(nullptr, false, 0.f), 1);
	INT Ticks = 0;
	// The limit of 60 ends the loop if the gate never opens. A tick of 1/30 second counts as 33
	// whole milliseconds, so ten ticks give 330, just short of the 333.3 that 10 frames last; the
	// count is therefore checked as a range.
	while (Manager->bInputEnabled == 0 && Ticks < 60)
	{
		Run(1);
		Ticks++;
	}
	EXPECT_EQ(Manager->bInputEnabled, 1);
	EXPECT_GE(Ticks, 9) << "the opening lasts 10 frames at 30 a second";
	EXPECT_LT(Ticks, 60);
	EXPECT_EQ(Anim->bBusy, 0);
	EXPECT_EQ(Anim->bIntro, 0);
}

TEST_F(MenuManagerTest, AScreenActsOnTheReleaseAndHearsItsChildClose)
{
	Manager->LoadDocument("Small.mgb", -1);
	FMenuPageRegistry& Registry = MenuPageRegistry();
	Registry.Build();
	// The number of registered pages depends on the build: an offline build has two fewer.
	EXPECT_EQ(Registry.GetCount(), IsOfflineBuild() ? 24 : 26);
	// The registry's first page object, replaced by a screen that keeps
	// its keys, as a screen's issue replaces its entry.
	FMenuTestScreen* Screen = new FMenuTestScreen("MenuMain");
	// The test's own reference keeps the screen alive while pages attach and close; the Release at
	// the end gives it back.
	Screen->AddRef();
	FMenuPage* Found = Registry.Find(MenuTestId("P_Plain"));
	EXPECT_EQ(Found, Registry.Find(MenuTestId("P_Other"))) << "one shared plain page";
	// Each Find hands its caller a reference. Both calls above returned the same object, so it is
	// released twice.
	Found->Release();
	Found->Release();

	OrvelPage* Plain = Manager->FindPage(MenuTestId("P_Plain"));
	ASSERT_NE(Plain, nullptr);
	// The page is pushed by hand instead of through SwitchToPage, so that this screen, not the
	// registry's page object, listens to its controls and is attached to it.
	GetRuntime()->PageStack.PushPage(Plain, true, 0);
	Plain->ResetFocus();
	Plain->AddListenerToControls(Screen);
	Screen->Attach(Plain, false);
	EXPECT_EQ(Manager->HandleInput(&MenuKeyCircle, true, 0.f), 0) << "a press: the page's base does nothing";
	EXPECT_EQ(Manager->HandleInput(&MenuKeyCircle, false, 0.f), 1);
	// One entry and no more: the press before it did not reach KeyUp, and 50 is the code Circle
	// carries.
	EXPECT_EQ(Screen->KeysUp, std::vector<DWORD>({50u}));

	// A message box opened as a child: closing it tells the screen with
	// the id of the instance that closed it.
	FMenuPage* Box = Screen->ShowMessage("CONFIRM", "SAVE", 0);
	ASSERT_NE(Box, nullptr);
	EXPECT_EQ(Box->Parent, Screen);
	EXPECT_EQ(GetRuntime()->PageStack.GetEntryCount(), 2);
	Box->Close(MenuTestId("Yes"));
	// After the close Box serves only as an address to compare; the test does not read through it
	// again.
	EXPECT_EQ(Screen->ClosedChild, Box);
	EXPECT_EQ(Screen->ClosedResult, MenuTestId("Yes"));
	EXPECT_EQ(GetRuntime()->PageStack.GetEntryCount(), 1);
	// A page opened without the child flag tells nobody.
	Screen->ClosedChild = nullptr;
	FMenuPage* Replacing = Screen->OpenChild("Dialog", false, false);
	ASSERT_NE(Replacing, nullptr);
	Replacing->Close(1);
	EXPECT_EQ(Screen->ClosedChild, nullptr);

	// The page goes first: it holds the screen's page listener.
	Manager->UnloadDocument(0);
	Screen->Release();
}

TEST_F(MenuManagerTest, BackReplaysTheRevealedPagesOpeningAndCloseDoesNot)
{
	Manager->LoadDocument("Small.mgb", -1);
	Manager->SwitchToPage("P_Anim");
	// Thirty ticks are about a second, well past the 10 frames of the opening, so the page is at
	// rest before anything covers it.
	Run(30);
	OrvelPage* Anim = MenuTestTop();
	ASSERT_NE(Anim, nullptr);
	ASSERT_FALSE(Anim->IsPlaying());
	// Close goes first because it leaves the opening at rest for the second round. Back starts it
	// again, and a Close checked after that could find it still playing.
	for (const bool bBack : {false, true})
	{
		FMenuPage* Over = Manager->OpenPage("P_Plain", false, false);
		ASSERT_NE(Over, nullptr);
		ASSERT_EQ(GetRuntime()->PageStack.GetEntryCount(), 2);
		if (bBack)
			Over->Back(0);
		else
			Over->Close(0);
		EXPECT_EQ(MenuTestTop(), Anim);
		EXPECT_EQ(Anim->IsPlaying(), bBack) << (bBack ? "back" : "close");
	}
}

TEST_F(MenuManagerTest, UnloadingGivesTheNextShowingNewPageObjects)
{
	Manager->LoadDocument("Small.mgb", -1);
	FMenuPage* First = Manager->SwitchToPage("Dialog");
	ASSERT_NE(First, nullptr);
	// Holding the first object keeps its memory from being reused. Otherwise the second could be
	// created at the same address and the pointer comparison would prove nothing.
	First->AddRef();
	Manager->UnloadDocument(3);
	// The registry lets go of its page objects even though slot 3 held no document; First lives on
	// through the reference taken above.
	EXPECT_EQ(MenuPageRegistry().GetCount(), 0) << "cleared for an empty slot too";
	Manager->UnloadDocument(0);
	Manager->LoadDocument("Small.mgb", -1);
	FMenuPage* Second = Manager->SwitchToPage("Dialog");
	EXPECT_NE(Second, First);
	First->Release();
}

TEST_F(MenuManagerTest, TheTickUpdatesInWholeMilliseconds)
{
	Manager->LoadDocument("Small.mgb", -1);
	Manager->SwitchToPage("P_Anim");
	OrvelPage* Anim = MenuTestTop();
	ASSERT_NE(Anim, nullptr);
	const DWORD Before = Anim->Time;
	// 0.0166 seconds are 16.6 milliseconds. The fraction is cut off to give 16, where rounding
	// would give 17.
	Manager->Tick(0.0166f);
	EXPECT_EQ(Anim->Time - Before, 16u);
}

TEST_F(MenuManagerTest, CuesPlayOnTheirChannelsAndMusicOnceWhileItsMarkIsSet)
{
	Manager->PlayCue("Validate");
	Manager->PlayCue("Validate");
	std::vector<std::string> Calls = TakeCalls("PlayHeardSound");
	ASSERT_EQ(Calls.size(), 2u);
	// The spaces around the number make it match as a whole word, so a 16 or 60 elsewhere in the
	// call does not count as channel 6.
	EXPECT_NE(Calls[0].find(" 6 "), std::string::npos) << Calls[0];
	Manager->PlayCue("menu");
	Manager->PlayCue("menu_online");
	Calls = TakeCalls("PlayHeardSound");
	ASSERT_EQ(Calls.size(), 1u) << "the mark holds the second music back";
	EXPECT_NE(Calls[0].find(" 13 "), std::string::npos) << Calls[0];
	EXPECT_EQ(GMenuMusicPlaying, 1);
	// A name that is no cue stops nothing and pumps nothing.
	Manager->StopMusic("NoSuchCue");
	// The empty prefix takes every recorded call, so this covers all audio and not only stops.
	EXPECT_TRUE(TakeCalls("").empty());
	EXPECT_EQ(GMenuMusicPlaying, 1);
	Manager->StopMusic("menu");
	EXPECT_EQ(TakeCalls("StopActorSound").size(), 1u);
	EXPECT_EQ(GMenuMusicPlaying, 0);
	// With the mark cleared by StopMusic, the cue that was held back before now plays.
	Manager->PlayCue("menu_online");
	EXPECT_EQ(TakeCalls("PlayHeardSound").size(), 1u);
	// A page's cue by type: anything unknown is "ActionChoice".
	FMenuPage Page;
	Page.PlayEventCue(9);
	Calls = TakeCalls("PlayHeardSound");
	ASSERT_EQ(Calls.size(), 1u);
	EXPECT_NE(Calls[0].find(" 6 "), std::string::npos) << Calls[0];
	// Without a viewport nothing plays.
	Manager->Viewport = nullptr;
	Manager->PlayCue("Validate");
	EXPECT_TRUE(TakeCalls("PlayHeardSound").empty());
}

TEST_F(MenuManagerTest, ApplyingTheOptionsReachesTheSoundGroupsAndTheController)
{
	// A reference to the live record: the edits below are what ApplyOptions reads, and its repairs
	// show through R afterwards.
	FOptionsRecord& R = Manager->Options;
	strcpy(R.ProfileName, "Joe");
	strcpy(R.SaveName, "0");
	strcpy(R.LastMissionTitle, "Beach");
	R.Difficulty = 2;
	R.TourProgress[0] = 4;
	R.TourProgress[1] = 9;
	R.MusicVolume = 0;
	R.DialogVolume = 5;
	R.EffectsVolume = 2;
	R.bSuppressionIcons = 0;
	R.bCrosshair = 0;
	Manager->ApplyOptions();
	// Each level is sent as 20 percent a step, to group 13 for music, 5 for dialog and 11 for
	// effects: 0 gives 0, 5 gives 100 and 2 gives 40.
	EXPECT_EQ(TakeCalls("SetCategoryVolume"),
		std::vector<std::string>({"SetCategoryVolume 13 0", "SetCategoryVolume 5 100", "SetCategoryVolume 11 40"}));
	EXPECT_EQ(Player->OptionsOff, 1) << "suppression icons off: bit 0";
	EXPECT_EQ(Player->bShowCrosshair, 0);

	// A music volume of 6: every option and progress field back to its
	// default, the rest kept.
	R.MusicVolume = 6;
	// Two values within their ranges, set so that the reset has something to undo besides the
	// volume.
	R.HighestStoryMission = 7;
	R.ControllerType = 1;
	Manager->ApplyOptions();
	// The copy is taken after ApplyOptions and then reset once more. If the bytes still agree,
	// ApplyOptions had already put every one of those fields at its default.
	FOptionsRecord Expected = R;
	ResetOptionFields(Expected);
	EXPECT_EQ(memcmp(&Expected, &R, sizeof(R)), 0);
	EXPECT_EQ(R.Difficulty, 2);
	EXPECT_STREQ(R.LastMissionTitle, "Beach");
	EXPECT_STREQ(R.ProfileName, "Joe");
	EXPECT_EQ(R.TourProgress[1], 9);
	EXPECT_EQ(R.MusicVolume, 3);
	// The bit marks an option as off, so 0 means that the default has the suppression icons on.
	EXPECT_EQ(Player->OptionsOff, 0);
	EXPECT_EQ(Player->bShowCrosshair, 1);

	// The full reset leaves the names and the tour.
	ResetOptionsRecord(R);
	EXPECT_EQ(R.Difficulty, 0);
	EXPECT_EQ(R.LastMissionTitle[0], 0);
	EXPECT_STREQ(R.ProfileName, "Joe");
	EXPECT_STREQ(R.SaveName, "0");
	EXPECT_EQ(R.TourProgress[0], 4);
}

TEST_F(MenuManagerTest, TheHandOverBlockIsTheLiveRecordByteForByte)
{
	FOptionsRecord& R = Manager->Options;
	// A new manager's record passes the check the next boot makes of it.
	FOptionsRecord Fresh = R;
	EXPECT_EQ(CheckOptionsRecord(Fresh), 0);
	EXPECT_EQ(memcmp(&Fresh, &R, sizeof(R)), 0);
	strcpy(R.ProfileName, "Sarge");
	R.HighestStoryMission = 4;
	Manager->SaveStateToVram();
	EXPECT_EQ(memcmp(PlatformPtr(EDRAM_BASE + GE_OPTIONS_RECORD), &R, sizeof(R)), 0);
	// Taken back as a memory image hands it over: the live record and the
	// saved copy.
	FOptionsRecord Other{};
	ResetOptionsRecord(Other);
	Other.TourProgress[1] = 6;
	memcpy(&Manager->Options, &Other, sizeof(Other));
	Manager->RestoreOptionsRecord((const BYTE*)PlatformPtr(EDRAM_BASE + GE_OPTIONS_RECORD), 256);
	EXPECT_STREQ(Manager->Options.ProfileName, "Sarge");
	EXPECT_EQ(memcmp(&Manager->Options, &Manager->SavedOptions, sizeof(FOptionsRecord)), 0);
}

TEST(OptionsRecordCheck, PutsBackEachFieldOutOfItsRangeAndCutsTheTexts)
{
	FSavesWarnings Warnings;
	FFeedbackContext* Saved = GlobalWarn;
	// Warnings is local to this test, so the global pointer has to go back to Saved before the
	// function returns.
	GlobalWarn = &Warnings;
	FOptionsRecord Valid{};
	ResetOptionsRecord(Valid);
	// ResetOptionsRecord leaves the tour alone, so this entry would stay at 0. The check turns a 5
	// here into 6, and the starting record must need no repair.
	Valid.TourProgress[1] = 6;
	EXPECT_EQ(CheckOptionsRecord(Valid), 0);
	EXPECT_TRUE(Warnings.Lines.empty());

	// Each row damages one field and says what it must become. The two texts are filled to their
	// last byte with no terminator, so a strlen of 15 or 63 shows that the check wrote one there;
	// without it strlen would read past the field.
	const struct
	{
		const char* Field;
		void (*Damage)(FOptionsRecord&);
		bool (*Repaired)(const FOptionsRecord&);
	} Cases[] = {
		{"HighestStoryMission", [](FOptionsRecord& R) { R.HighestStoryMission = 20; }, [](const FOptionsRecord& R) { return R.HighestStoryMission == -1; }},
		{"UnlockedChapter", [](FOptionsRecord& R) { R.UnlockedChapter = -1; }, [](const FOptionsRecord& R) { return R.UnlockedChapter == 0; }},
		{"ChapterDifficulty", [](FOptionsRecord& R) { R.ChapterDifficulty[19] = 4; }, [](const FOptionsRecord& R) { return R.ChapterDifficulty[19] == -1; }},
		{"Difficulty", [](FOptionsRecord& R) { R.Difficulty = 0x7FFFFFFF; }, [](const FOptionsRecord& R) { return R.Difficulty == 0; }},
		{"TourProgress[0]", [](FOptionsRecord& R) { R.TourProgress[0] = 6; }, [](const FOptionsRecord& R) { return R.TourProgress[0] == 0; }},
		{"TourProgress[1]", [](FOptionsRecord& R) { R.TourProgress[1] = 5; }, [](const FOptionsRecord& R) { return R.TourProgress[1] == 6; }},
		{"LastMission", [](FOptionsRecord& R) { R.LastMission = -1; }, [](const FOptionsRecord& R) { return R.LastMission == 0; }},
		{"ProfileName", [](FOptionsRecord& R) { memset(R.ProfileName, 'A', sizeof(R.ProfileName)); },
			[](const FOptionsRecord& R) { return strlen(R.ProfileName) == 15; }},
		{"LastMissionTitle", [](FOptionsRecord& R) { memset(R.LastMissionTitle, 'B', sizeof(R.LastMissionTitle)); },
			[](const FOptionsRecord& R) { return strlen(R.LastMissionTitle) == 63; }},
	};
	for (const auto& Case : Cases)
	{
		// Each case starts from the valid record with an empty warning list, so the result and the
		// warning can only come from its own field.
		FOptionsRecord R = Valid;
		Case.Damage(R);
		Warnings.Lines.clear();
		EXPECT_EQ(CheckOptionsRecord(R), 1) << Case.Field;
		EXPECT_TRUE(Case.Repaired(R)) << Case.Field;
		EXPECT_TRUE(Warnings.Has(Case.Field)) << Case.Field;
	}

	// The save title takes twelve characters of a longer profile name.
	FOptionsRecord Named = Valid;
	strcpy(Named.ProfileName, "ABCDEFGHIJKLMNO");
	FillSaveTitle(Named);
	EXPECT_STREQ(Named.SaveTitle, "ABCDEFGHIJKL");
	GlobalWarn = Saved;
}

namespace
{
	// A launcher whose boot copy the test writes.
	class FMenuTestHost : public FFrontEndHost
	{
	public:
		// The manager gets a pointer to this record and not a copy, so the test must fill it in
		// before the document is loaded.
		FOptionsRecord Boot{};
		const BYTE* GetOptionsBootCopy() override { return (const BYTE*)&Boot; }
	};
}

TEST_F(MenuManagerTest, TheInGameDocumentTakesTheBootCopyRepairedAndTheMenuDocumentLeavesTheOptions)
{
	const FMenuPath Path("ORVEL/QOR_INGAME.mgb");
	// Small's document is the only file held so far, so begin() finds its bytes and the in-game
	// name opens the same contents.
	Menus->Files->Files[OrvelPathText(&Path).c_str()] = Menus->Files->Files.begin()->second;
	FMenuTestHost Host;
	ResetOptionsRecord(Host.Boot);
	strcpy(Host.Boot.ProfileName, "Joe");
	strcpy(Host.Boot.LastMissionTitle, "Beach");
	Host.Boot.Difficulty = 3;
	Host.Boot.TourProgress[0] = 2;
	Host.Boot.TourProgress[1] = 8;
	// Two separate repairs are set up. A music volume of 6 sets off the reset of the option and
	// progress fields, while the 77 below is caught by the record check. The mission number 5 is
	// valid, so its return to -1 shows that the reset ran.
	Host.Boot.MusicVolume = 6;
	Host.Boot.HighestStoryMission = 5;
	Host.Boot.UnlockedChapter = 77;
	SetFrontEndHost(&Host);

	Manager->LoadDocument("Small.mgb", -1);
	EXPECT_EQ(Manager->bInGame, 0);
	EXPECT_EQ(Manager->Options.ProfileName[0], 0) << "the menu document leaves the options alone";
	Manager->LoadDocument("QOR_INGAME.mgb", -1);
	EXPECT_EQ(Manager->bInGame, 1);
	EXPECT_NE(Manager->FindDocument("QOR_INGAME.mgb"), nullptr);
	const FOptionsRecord& R = Manager->Options;
	EXPECT_STREQ(R.ProfileName, "Joe");
	EXPECT_STREQ(R.LastMissionTitle, "Beach");
	EXPECT_EQ(R.Difficulty, 3);
	EXPECT_EQ(R.TourProgress[0], 2);
	EXPECT_EQ(R.TourProgress[1], 8);
	EXPECT_EQ(R.MusicVolume, 3);
	EXPECT_EQ(R.HighestStoryMission, -1) << "the volume test's reset";
	EXPECT_EQ(R.UnlockedChapter, 0);
	EXPECT_TRUE(Warnings.Has("UnlockedChapter")) << "the record check came first";
	// The calls have been collecting since SetUp, and applying the options sends three volumes.
	// Three in all means that only the in-game document applied them.
	EXPECT_EQ(TakeCalls("SetCategoryVolume").size(), 3u);
	// Host is local, so the global must let go of it before the test returns.
	SetFrontEndHost(nullptr);
}
