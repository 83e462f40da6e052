/*
 * Points the memory stick device at a temporary folder, so saves made through the store become
 * real files that a test can read back or damage. A test scripts the utility's dialog, lets the
 * page or SaveToStick start a request, then runs frames until the request ends and looks at the
 * menus and the stick. The system flags, the request and the volatile memory are process-wide,
 * which is why SetUp and TearDown both put them back.
 */
#include "tests/frontend/pages/ProfilePagesFixture.h"
#include "frontend/FrontEndHost.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/MemoryCardPage.h"
#include "frontend/pages/MemoryStickMonitor.h"
#include "frontend/pages/MessageBoxPage.h"
#include "frontend/saves/ProfileStore.h"
#include "frontend/saves/SaveDataRequest.h"
#include "core/base/CoreGlobals.h"
#include "core/config/ConfigCache.h"
#include "core/config/Localize.h"
#include "launch/FrontEndHostLink.h"
#include "launch/LaunchMain.h"
#include "launch/SystemCallbacks.h"
#include "launch/SystemState.h"
#include "launch/VolatileMemory.h"
#include "platform/FileDevices.h"
#include "platform/VolatileMemory.h"
#include "tests/support/ProfileSaves.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/element/Element.h"
#include "ui/text/Text.h"
#include "tests/support/WholeFile.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>

void ProfilePagesTest::SetUp()
{
	StoryPagesTest::SetUp();
	char Template[] = "/tmp/qor_profile_pages_XXXXXX";
	// mkdtemp writes the final name over the X's, so Template has to be a writable array and not a
	// pointer to a literal.
	ASSERT_NE(mkdtemp(Template), nullptr);
	Stick = Template;
	PlatformSetDeviceFolder(FILE_DEVICE_MS0, Stick.c_str());
	PlatformResetSaveData();
	// The system state an earlier test made lay in that test's engine heap.
	FPSPSystemState::Forget();
	// Released first, so the acquire below starts from a free block whatever ran before.
	PlatformReleaseVolatileBlock();
	ASSERT_EQ(AcquireVolatileMemory(1), 0);
	InstallFrontEndHost();
	::FirstStartFlag = 0;
	SuspendPending = ResumeComplete = 0;
	GCreateProfileFromBoot = 0;
	GMemoryStickBusy = 0;
	FProfileStore* Store = SaveProfileManager();
	Store->ResetRequest();
	MakeNewOptionsRecord(Store->GetRecord());
	MakeNewOptionsRecord(Manager->Options);
	const char* Texts[][3] = {{"Menu", "ACCEPT", "Accept"}, {"Menu", "BACK", "Back"}, {"Menu", "SELECT", "Select"},
		{"Menu", "CONFIRM", "Confirm"}, {"PopMsg", "MC_NONAME", "Enter a name"}, {"PopMsg", "MC_OVERWRITE", "Overwrite?"},
		{"MenuKeyboard", "KB_BACKSPACE", "Erase"}, {"MenuKeyboard", "KB_DONE", "Done"}, {"MenuProfiles", "LOAD", "Load it"}};
	for (const auto& T : Texts)
		SetMenuText(T[0], T[1], T[2]);
	SetStickText("M_SLEEPSAVEFAIL", "Slept in a save");
	SetStickText("M_SLEEPLOADFAIL", "Slept in a load");
}

void ProfilePagesTest::TearDown()
{
	PlatformResetSaveData();
	SetSaveDataRequest(nullptr);
	SetFrontEndHost(nullptr);
	::FirstStartFlag = 0;
	SuspendPending = ResumeComplete = 0;
	GCreateProfileFromBoot = 0;
	GMemoryStickBusy = 0;
	PlatformReleaseVolatileBlock();
	// The device lets go of the folder before the folder is deleted.
	PlatformSetDeviceFolder(FILE_DEVICE_MS0, nullptr);
	std::filesystem::remove_all(Stick);
	StoryPagesTest::TearDown();
}

void ProfilePagesTest::Frames(INT Count)
{
	for (INT i = 0; i < Count; i++)
	{
		// The store is pumped before the menus, so a request that ends in this pump is seen by the
		// pages in the same frame.
		SaveProfileManager()->Update();
		Run(1);
	}
}

void ProfilePagesTest::FramesUntilIdle()
{
	// Status 0 keeps the loop going. The first two frames run whatever the status is, and a
	// request still at 0 after 100 frames ends the loop without an error, leaving the caller's
	// checks to show it.
	for (INT Frame = 0; Frame < 100 && (Frame < 2 || SaveProfileManager()->GetStatus() == 0); Frame++)
		Frames(1);
	Frames(1);
}

std::string ProfilePagesTest::TopName()
{
	OrvelPage* Top = TopPage();
	// A page carries only the hash of its name, so the name is found by hashing the known ones. A
	// page missing from this list comes back as "other".
	for (const char* Name : {"P_MemoryCard", "P_MainMenu", "P_Profile", "P_CreateProfile", "Dialog"})
		if (Top && Top->Id == NameHash(Name))
			return Name;
	return Top ? "other" : "none";
}

std::string ProfilePagesTest::ShownMessage()
{
	FMessageBoxPage* Box = dynamic_cast<FMessageBoxPage*>(GMenuManager ? GMenuManager->GetTopPageObject() : nullptr);
	if (!Box || !Box->ContentText)
		return "";
	std::string Out;
	// Codes below 256 become one Latin-1 byte, the rest a question mark: U+00E9 gives E9, U+2019
	// gives '?'.
	for (char16_t C : static_cast<OrvelTextBase*>(Box->ContentText)->GetShownString())
		Out += C < 256 ? (char)C : '?';
	return Out;
}

void ProfilePagesTest::Script(const FSaveDataScript& Script)
{
	PlatformSetSaveDataScript(Script);
}

void ProfilePagesTest::SaveToStick(const char* Name, INT Slot, INT MusicVolume)
{
	const INT Status = SaveProfileToSlot(Slot, [&](FOptionsRecord& Record) {
		MakeNewOptionsRecord(Record);
		strcpy(Record.ProfileName, Name);
		Record.MusicVolume = MusicVolume;
	});
	ASSERT_EQ(Status, 2) << Name;
	// Replaces whatever script was set before, so a test calls Script after its last SaveToStick.
	Script(FSaveDataScript());
}

std::string ProfilePagesTest::SaveFile(const char* Slot, const char* File) const
{
	return Stick + "/PSP/SAVEDATA/" + PROFILE_TITLE_ID + Slot + "/" + File;
}

FOptionsRecord ProfilePagesTest::StickRecord(const char* Slot) const
{
	FOptionsRecord Record{};
	const std::string Bytes = ReadWholeFile(SaveFile(Slot, "DATA.BIN"));
	if (Bytes.size() != sizeof(Record) - 36)
	{
		strcpy(Record.ProfileName, "<none>");
		return Record;
	}
	memcpy(reinterpret_cast<BYTE*>(&Record) + 36, Bytes.data(), Bytes.size());
	return Record;
}

void ProfilePagesTest::SetStickText(const char* Key, const char* Text)
{
	TCHAR File[LOCALISATION_NAME_SIZE];
	BuildLocalisationFileName("MemoryStick", File);
	AllowAnyConfigFile = 1;
	GlobalConfigCache->SetString("BootUp", Key, Text, File);
	AllowAnyConfigFile = 0;
}
