// The profiles page on the sample's "P_Profile" over the test's stick and
// the host's save-data utility: load of a chosen save (and cancelled), save
// with an empty name, a new profile after the warning, a standby in the
// middle of a save, a save the utility refuses at once, and a damaged save
// chosen for loading.
#include "tests/frontend/pages/ProfilePagesFixture.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/MemoryCardPage.h"
#include "frontend/pages/MemoryStickMonitor.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/pages/ProfilePage.h"
#include "frontend/saves/ProfileStore.h"
#include "launch/SystemCallbacks.h"
#include "platform/SaveData.h"
#include "platform/SystemEvents.h"
#include "ui/base/Listener.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"
#include "tests/support/WholeFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
	class ProfilePageTest : public ProfilePagesTest
	{
	protected:
		FProfilePage* Profiles = nullptr;

		void Open()
		{
			Profiles = dynamic_cast<FProfilePage*>(Manager->OpenPage("P_Profile", false, false));
			ASSERT_NE(Profiles, nullptr);
			Frames(20);
		}
		// Cross on an item of the page.
		void Choose(DWORD Item)
		{
			TopPage()->SetFocus(PageInstance(TopPage(), Item));
			Press(MenuKeyCross);
		}
		std::string FileBytes(const char* Slot, const char* File) const
		{
			return ReadWholeFile(SaveFile(Slot, File));
		}
	};
}

TEST_F(ProfilePageTest, LoadTakesTheChosenSaveAndCancelLeavesTheRecord)
{
	SaveToStick("First", 0, 3);
	SaveToStick("Second", 1, 1);
	strcpy(Manager->Options.ProfileName, "Live");
	Open();
	EXPECT_EQ(TopPage()->GetFocus(), PageInstance(TopPage(), PROFILE_LOAD_ID));
	EXPECT_EQ(ShownText(PageInstance(TopPage(), PROFILE_LOAD_ID)), "Load it");
	FSaveDataScript Second;
	Second.Slot = 1;
	Script(Second);
	TakeCalls("");
	Choose(PROFILE_LOAD_ID);
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_LoadRunning);
	EXPECT_EQ(Manager->bInputEnabled, 0);
	EXPECT_EQ(Manager->bDrawPages, 0);
	FramesUntilIdle();
	EXPECT_STREQ(Manager->Options.ProfileName, "Second");
	EXPECT_EQ(Manager->Options.MusicVolume, 1);
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_Loaded);
	EXPECT_EQ(Manager->bInputEnabled, 1);
	EXPECT_EQ(Manager->bDrawPages, 1);
	// The loaded volumes reach the sound groups: music at 20 per cent.
	bool bMusic = false;
	for (const std::string& Call : TakeCalls("SetCategoryVolume"))
		bMusic = bMusic || Call == "SetCategoryVolume 13 20";
	EXPECT_TRUE(bMusic);

	FSaveDataScript Cancel;
	Cancel.Cancel = true;
	Script(Cancel);
	Choose(PROFILE_LOAD_ID);
	FramesUntilIdle();
	EXPECT_STREQ(Manager->Options.ProfileName, "Second");
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_LoadRunning) << "a failure keeps the state";
	EXPECT_EQ(Manager->bInputEnabled, 1);
	EXPECT_EQ(TopName(), "P_Profile");
}

TEST_F(ProfilePageTest, SaveWithAnEmptyNameGivesTheDefaultNameToTheStickOnly)
{
	Open();
	Manager->Options.ProfileName[0] = 0;
	Manager->Options.MusicVolume = 4;
	Choose(PROFILE_SAVE_ID);
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_SaveRunning);
	FramesUntilIdle();
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_Saved);
	const FOptionsRecord Saved = StickRecord("0");
	EXPECT_STREQ(Saved.ProfileName, "A default name ") << "cut to the field";
	EXPECT_EQ(Saved.MusicVolume, 4);
	EXPECT_STREQ(Manager->Options.ProfileName, "");
}

TEST_F(ProfilePageTest, NewAsksFirstAndLeadsToProfileCreation)
{
	GCreateProfileFromBoot = 1;
	Open();
	Choose(PROFILE_NEW_ID);
	Frames(20);
	ASSERT_EQ(TopName(), "Dialog");
	EXPECT_EQ(ShownMessage(), "Overwrite?");
	EXPECT_EQ(dynamic_cast<FMessageBoxPage*>(Manager->GetTopPageObject())->bOneButton, 0);
	Press(MenuKeyCircle);
	Frames(2);
	EXPECT_EQ(TopName(), "P_Profile") << "NO keeps the profile";
	Choose(PROFILE_NEW_ID);
	Frames(20);
	Press(MenuKeyCross);
	Frames(20);
	EXPECT_EQ(TopName(), "P_CreateProfile");
	EXPECT_EQ(GCreateProfileFromBoot, 0);
	Press(MenuKeyCircle);
	EXPECT_EQ(TopName(), "P_Profile");
	Frames(20);
	Press(MenuKeyCircle);
	EXPECT_EQ(TopName(), "P_MainMenu");
}

// The power callback's suspend and resume as the system delivers them:
// the suspend comes while the save's dialog is up, and the resume while
// the dialog's end waits for the memory it hands back; after the resume
// the save is reported as cut short, and Cross saves again.
TEST_F(ProfilePageTest, AStandbyDuringASaveIsReportedAndCrossSavesAgain)
{
	ASSERT_EQ(RegisterPowerCallback(), 0);
	Open();
	strcpy(Manager->Options.ProfileName, "Sleeper");
	FSaveDataScript Slow;
	Slow.VisibleFrames = 4;
	Script(Slow);
	Choose(PROFILE_SAVE_ID);
	Frames(2);
	PlatformRaisePowerEvent(POWER_SUSPENDING);
	PlatformCheckCallbacks();
	ASSERT_EQ(SuspendPending, 1);
	PlatformRaisePowerEvent(POWER_RESUME_COMPLETE);
	FramesUntilIdle();
	EXPECT_EQ(SuspendPending, 0);
	Frames(20);
	ASSERT_EQ(TopName(), "Dialog");
	EXPECT_EQ(ShownMessage(), "Slept in a save");
	EXPECT_EQ(Manager->bDrawPages, 1);
	EXPECT_EQ(ResumeComplete, 0) << "the page takes the resume";
	Script(FSaveDataScript());
	strcpy(Manager->Options.ProfileName, "Awake");
	Press(MenuKeyCross);
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_SaveRunning);
	FramesUntilIdle();
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_Saved);
	EXPECT_STREQ(StickRecord("0").ProfileName, "Awake");
	UnregisterPowerCallback();
}

// A dialog already running makes the utility refuse the next start: the
// request ends at once as failed without ever running, and the menus come
// back on the next frame all the same.
TEST_F(ProfilePageTest, ASaveTheUtilityRefusesGivesTheMenusBackOnTheNextFrame)
{
	Open();
	FPlatformSaveDataRequest Other{};
	Other.Size = sizeof(Other);
	Other.Mode = SAVEDATA_MODE_Sizes;
	ASSERT_EQ(PlatformSaveDataInitStart(&Other), 0);
	Choose(PROFILE_SAVE_ID);
	EXPECT_EQ(SaveProfileManager()->GetStatus(), STICK_Failed);
	EXPECT_EQ(Manager->bInputEnabled, 0);
	Run(1);
	EXPECT_EQ(Manager->bInputEnabled, 1);
	EXPECT_EQ(Manager->bDrawPages, 1);
	EXPECT_EQ(GMemoryStickBusy, 0);
}

TEST_F(ProfilePageTest, ADamagedSaveChosenForLoadingIsNamedAndStays)
{
	SaveToStick("Whole", 0, 3);
	std::string Data = FileBytes("0", "DATA.BIN");
	ASSERT_FALSE(Data.empty());
	Data[Data.size() / 2] ^= 0x20;
	std::ofstream(SaveFile("0", "DATA.BIN"), std::ios::binary) << Data;
	const std::string Param = FileBytes("0", "PARAM.SFO");
	strcpy(Manager->Options.ProfileName, "Live");
	const FOptionsRecord Live = Manager->Options;
	Open();
	Choose(PROFILE_LOAD_ID);
	FramesUntilIdle();
	Frames(20);
	ASSERT_EQ(TopName(), "Dialog");
	EXPECT_EQ(ShownMessage(), "Damaged");
	EXPECT_EQ(dynamic_cast<FMessageBoxPage*>(Manager->GetTopPageObject())->bOneButton, 1);
	EXPECT_EQ(memcmp(&Manager->Options, &Live, sizeof(Live)), 0);
	Press(MenuKeyCross);
	Frames(2);
	EXPECT_EQ(TopName(), "P_Profile");
	EXPECT_EQ(Manager->bInputEnabled, 1);
	EXPECT_EQ(FileBytes("0", "DATA.BIN"), Data);
	EXPECT_EQ(FileBytes("0", "PARAM.SFO"), Param);
	// The page is usable: a save goes through.
	Choose(PROFILE_SAVE_ID);
	FramesUntilIdle();
	EXPECT_EQ(Manager->MemoryCardState, MEMORY_CARD_Saved);
}
