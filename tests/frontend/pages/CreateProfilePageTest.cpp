// Profile creation on the sample's "P_CreateProfile" with its keyboard:
// keys typed with Cross through the manager, the captions, the empty name
// refused, the hidden name, long names, the new profile saved on the
// test's stick by the host's utility and finished by the profile page's
// monitor, Circle's two ways back.
#include "tests/frontend/pages/ProfilePagesFixture.h"
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/CreateProfilePage.h"
#include "frontend/pages/MemoryCardPage.h"
#include "frontend/pages/MemoryStickMonitor.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/saves/ProfileStore.h"
#include "launch/LaunchMain.h"
#include "ui/base/Listener.h"
#include "ui/control/EditBoxElement.h"
#include "ui/document/Page.h"
#include "ui/element/AreaElement.h"
#include "ui/timeline/InteractiveInstance.h"

#include <cstring>
#include <string>

namespace
{
	class CreateProfilePageTest : public ProfilePagesTest
	{
	protected:
		FCreateProfilePage* Create = nullptr;

		void Open()
		{
			Create = dynamic_cast<FCreateProfilePage*>(Manager->OpenPage("P_CreateProfile", false, false));
			ASSERT_NE(Create, nullptr);
			ASSERT_NE(Create->NameEdit, nullptr);
			Frames(20);
		}
		std::string Typed() const
		{
			std::string Out;
			for (char16_t C : Create->NameEdit->GetText())
				Out += C < 256 ? (char)C : '?';
			return Out;
		}
		// Cross on the key of that instance name, focused first.
		void Key(const char* Name)
		{
			OrvelInstance* Instance = PageInstance(TopPage(), Name);
			ASSERT_NE(Instance, nullptr) << Name;
			TopPage()->SetFocus(Instance);
			Press(MenuKeyCross);
		}
		void TypeName(const char* Keys)
		{
			for (const char* K = Keys; *K; K++)
				Key(*K == '_' ? "UL" : std::string(1, *K).c_str());
		}
		// The name put into the edit box whatever its length, then DONE.
		void Confirm(const char16_t* Name)
		{
			Create->NameEdit->MaxLength = 0;
			Create->NameEdit->SetText(Name);
			Key("DONE");
		}
	};
}

TEST_F(CreateProfilePageTest, TheKeyboardTypesTheNameWithItsCaptions)
{
	Open();
	EXPECT_EQ(ShownText(PageInstance(TopPage(), "BS")), "Erase");
	EXPECT_EQ(ShownText(PageInstance(TopPage(), "DONE")), "Done");
	EXPECT_EQ(ShownText(PageInstance(TopPage(), "T_Select")), "Accept");
	// A direction moves the focus by the key's links, with the choice cue.
	TopPage()->SetFocus(PageInstance(TopPage(), "A"));
	TakeCalls("");
	Press(MenuKeyRight);
	EXPECT_EQ(TopPage()->GetFocus(), PageInstance(TopPage(), "B"));
	EXPECT_EQ(TakeCalls("PlayHeardSound").size(), 1u);
	TypeName("BRAVO_1");
	EXPECT_EQ(Typed(), "BRAVO_1");
	Key("BS");
	EXPECT_EQ(Typed(), "BRAVO_");
	Key("2");
	EXPECT_EQ(Typed(), "BRAVO_2");
	// Only the exact caption "UL" types the underscore; a key without a
	// caption types nothing.
	OrvelAreaElement* Nine = static_cast<OrvelAreaElement*>(GetInstanceElement(PageInstance(TopPage(), "9")));
	Nine->SetDefaultText(u"ul");
	Key("9");
	Nine->SetDefaultText(u"");
	Key("9");
	EXPECT_EQ(Typed(), "BRAVO_2u");
	// The edit box keeps the document's 12 characters.
	TypeName("ABCDEFG");
	EXPECT_EQ(Typed(), "BRAVO_2uABCD");
	// A new showing starts empty.
	Open();
	EXPECT_EQ(Typed(), "");
}

TEST_F(CreateProfilePageTest, AnEmptyNameIsRefusedAndCircleGoesBackByHowThePlayerCame)
{
	Open();
	Key("DONE");
	Frames(20);
	ASSERT_EQ(TopName(), "Dialog");
	EXPECT_EQ(ShownMessage(), "Enter a name");
	EXPECT_EQ(dynamic_cast<FMessageBoxPage*>(Manager->GetTopPageObject())->bOneButton, 1);
	Press(MenuKeyCircle);
	EXPECT_EQ(TopName(), "Dialog") << "only Cross closes it";
	Press(MenuKeyCross);
	Frames(2);
	EXPECT_EQ(TopName(), "P_CreateProfile");
	EXPECT_EQ(Typed(), "");
	EXPECT_EQ(Manager->MemoryCardState, 0);
	EXPECT_EQ(Manager->bDrawPages, 1);

	struct
	{
		BYTE FirstStart, FromBoot;
		const char* Back;
	} Rows[] = {{1, 1, "P_MemoryCard"}, {1, 0, "P_Profile"}, {0, 1, "P_Profile"}};
	for (const auto& Row : Rows)
	{
		Open();
		::FirstStartFlag = Row.FirstStart;
		GCreateProfileFromBoot = Row.FromBoot;
		Press(MenuKeyCircle);
		EXPECT_EQ(TopName(), Row.Back) << (int)Row.FirstStart << (int)Row.FromBoot;
	}
}

TEST_F(CreateProfilePageTest, TheHiddenNameUnlocksInAnyCaseAndLongNamesAreCut)
{
	struct
	{
		const char16_t* Name;
		const char* SaveTitle;
		const char* ProfileName;
		INT Mission, Chapter;
		BYTE Completed;
	} Rows[] = {
		{u"gravelmoths", "gravelmoths", "gravelmoths", 19, 19, 1},
		{u"GRAVELMOTHS", "GRAVELMOTHS", "GRAVELMOTHS", 19, 19, 1},
		{u"GRAVELMOTH", "GRAVELMOTH", "GRAVELMOTH", -1, 0, 0},
		{u"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKL", "ABCDEFGHIJKLMNO", -1, 0, 0},
		{u"A\u0416B", "A\x7F"
					  "B",
			"A\x7F"
			"B",
			-1, 0, 0},
	};
	for (const auto& Row : Rows)
	{
		Open();
		FOptionsRecord& Options = Manager->Options;
		Options.MusicVolume = 1;
		Options.bCrosshair = 0;
		Options.HighestStoryMission = 7;
		strcpy(Options.SaveName, "3");
		Confirm(Row.Name);
		EXPECT_EQ(TopName(), "P_Profile") << Row.SaveTitle;
		EXPECT_STREQ(Options.SaveTitle, Row.SaveTitle);
		EXPECT_STREQ(Options.ProfileName, Row.ProfileName);
		EXPECT_EQ(Options.HighestStoryMission, Row.Mission) << Row.SaveTitle;
		EXPECT_EQ(Options.UnlockedChapter, Row.Chapter);
		EXPECT_EQ(Options.bGameCompleted, Row.Completed);
		EXPECT_EQ(Options.MusicVolume, 3) << "a new profile's options";
		EXPECT_EQ(Options.bCrosshair, 1);
		const FOptionsRecord& Copy = SaveProfileManager()->GetRecord();
		EXPECT_STREQ(Copy.SaveName, "0");
		EXPECT_STREQ(Copy.ProfileName, Row.ProfileName);
		FramesUntilIdle();
	}
}

TEST_F(CreateProfilePageTest, DoneSavesTheNewProfileAndTheMonitorFinishesIt)
{
	Open();
	strcpy(Manager->Options.SaveName, "3");
	TypeName("BRAVO_1");
	Key("DONE");
	EXPECT_EQ(TopName(), "P_Profile");
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_NewProfileSaveRunning);
	EXPECT_EQ(Manager->bInputEnabled, 0);
	EXPECT_EQ(Manager->bDrawPages, 0);
	FramesUntilIdle();
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_NewProfileSaved);
	EXPECT_EQ(Manager->bDrawPages, 1);
	EXPECT_EQ(TopName(), "P_Profile") << "not created at boot: the profile page stays";
	const FOptionsRecord Saved = StickRecord("0");
	EXPECT_STREQ(Saved.ProfileName, "BRAVO_1");
	EXPECT_EQ(memcmp(reinterpret_cast<const BYTE*>(&Saved) + 36, reinterpret_cast<const BYTE*>(&Manager->Options) + 36,
				  sizeof(Saved) - 36),
		0);
	Frames(20);
	EXPECT_EQ(Manager->bInputEnabled, 1);
}

// A profile created at boot goes on to the main menu whether its save
// succeeded, was cancelled, failed or found no stick; after the stick was
// full the deletion dialog (no save chosen: cancelled) leaves the profile
// page up and every save kept.
TEST_F(CreateProfilePageTest, AProfileCreatedAtBootGoesOnToTheMainMenu)
{
	SaveToStick("Kept", 1, 3);
	const std::string Kept = StickRecord("1").ProfileName;
	struct
	{
		const char* What;
		FSaveDataScript Script;
		const char* Top;
	} Rows[] = {
		{"done", {}, "P_MainMenu"},
		{"cancelled", {.Cancel = true}, "P_MainMenu"},
		{"failed", {.StopAfterCommitStep = 1}, "P_MainMenu"},
		{"no stick", {.NoMemoryStick = true}, "P_MainMenu"},
		{"no space", {.FreeBytes = 0}, "P_Profile"},
	};
	for (const auto& Row : Rows)
	{
		SCOPED_TRACE(Row.What);
		::FirstStartFlag = 1;
		GCreateProfileFromBoot = 1;
		Open();
		Script(Row.Script);
		TypeName("NEW");
		Key("DONE");
		FramesUntilIdle();
		if (strcmp(Row.What, "no space") == 0)
		{
			EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_DeleteRunning);
			FramesUntilIdle();
		}
		EXPECT_EQ(TopName(), Row.Top);
		EXPECT_EQ(Manager->bDrawPages, 1);
		EXPECT_EQ(StickRecord("1").ProfileName, Kept);
		PlatformResetSaveData();
	}
}
