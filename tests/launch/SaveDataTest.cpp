#include "tests/launch/SaveDataFixture.h"

#include <sys/stat.h>
#include <utime.h>
#include <cstdlib>
#include <vector>

TEST_F(FSaveDataTest, ListSaveThenLoadGivesTheSameBytes)
{
	FSaveDataScript Script;
	Script.Slot = 2;
	Script.VisibleFrames = 3;
	PlatformSetSaveDataScript(Script);
	ASSERT_TRUE(Save->ListSave(Record));
	EXPECT_EQ(Save->State, SAVESTATE_Running);
	EXPECT_FALSE(PlatformVolatileBlockHeld()) << "the dialog has the volatile memory";
	EXPECT_STREQ(Save->Request.GameName, "ULUS93827");
	std::vector<INT> Seen = Pump();
	EXPECT_EQ(Seen, (std::vector<INT>{1, 2, 2, 2, 3, 4, 0}));
	EXPECT_EQ(Save->State, SAVESTATE_Done);
	EXPECT_STREQ(Save->CurrentName, "2");
	EXPECT_TRUE(PlatformVolatileBlockHeld());
	EXPECT_FALSE(SaveDataState.DialogVisible);
	EXPECT_STREQ((const char*)Record, "Sergeant") << "the profile name comes from byte 240";

	// Stored byte for byte, for the user only.
	std::string Data = Get(SaveFolder("2") + "/DATA.BIN");
	ASSERT_EQ(Data.size(), (size_t)SAVEDATA_RECORD_DATA_SIZE);
	EXPECT_EQ(memcmp(Data.data(), Record + SAVEDATA_RECORD_DATA_OFFSET, Data.size()), 0);
	struct stat St;
	ASSERT_EQ(stat((SaveFolder("2") + "/DATA.BIN").c_str(), &St), 0);
	EXPECT_EQ(St.st_mode & 0777, 0600u);
	ASSERT_EQ(stat(SaveFolder("2").c_str(), &St), 0);
	EXPECT_EQ(St.st_mode & 0777, 0700u);
	// The key is in no file.
	uint8_t Key[SAVEDATA_KEY_SIZE];
	PlatformSaveDataKey(Key);
	for (const char* File : {"/DATA.BIN", "/PARAM.SFO"})
		EXPECT_EQ(Get(SaveFolder("2") + File).find(std::string((const char*)Key, sizeof(Key))), std::string::npos);

	BYTE Loaded[SAVEDATA_RECORD_SIZE] = {};
	ASSERT_TRUE(Save->Load(Loaded));
	Pump();
	EXPECT_EQ(Save->State, SAVESTATE_Done);
	EXPECT_EQ(memcmp(Loaded + SAVEDATA_RECORD_DATA_OFFSET, Record + SAVEDATA_RECORD_DATA_OFFSET, SAVEDATA_RECORD_DATA_SIZE), 0);
	EXPECT_STREQ((const char*)Loaded + 13, "2") << "the load names its save in the record";
}

// A save that may only be a new one lists the stick first and offers only
// the names no save holds: the dialog's pick among them is written, and a
// stick whose every name is taken (or that is gone) keeps its saves.
TEST_F(FSaveDataTest, ANewOnlySaveGoesIntoAFreeNameAndNeverOverASave)
{
	const struct
	{
		std::vector<INT> Taken;
		INT Pick;
		const char* Written;
		INT State;
	} Cases[] = {{{}, 0, "0", SAVESTATE_Done}, {{0}, 0, "1", SAVESTATE_Done}, {{0, 2}, 1, "3", SAVESTATE_Done},
		{{0, 1, 2, 3, 4}, 0, nullptr, SAVESTATE_Failed}};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << Case.Taken.size() << " taken, pick " << Case.Pick);
		std::filesystem::remove_all(MsDir + "/PSP");
		for (INT Slot : Case.Taken)
			SaveToSlot(Slot);
		std::vector<std::string> Before;
		for (INT Slot = 0; Slot < SAVEDATA_SLOT_COUNT; Slot++)
			Before.push_back(Get(SaveFolder(std::to_string(Slot).c_str()) + "/DATA.BIN"));
		BYTE Fresh[SAVEDATA_RECORD_SIZE];
		memcpy(Fresh, Record, sizeof(Fresh));
		Fresh[100] ^= 0x5A;
		FSaveDataScript Script;
		Script.Slot = Case.Pick;
		PlatformSetSaveDataScript(Script);
		ASSERT_TRUE(Save->ListSaveNew(Fresh));
		Pump();
		EXPECT_EQ(Save->State, Case.State);
		EXPECT_TRUE(PlatformVolatileBlockHeld());
		for (INT Slot = 0; Slot < SAVEDATA_SLOT_COUNT; Slot++)
		{
			const std::string Name = std::to_string(Slot);
			const std::string Now = Get(SaveFolder(Name.c_str()) + "/DATA.BIN");
			if (Case.Written && Name == Case.Written)
				EXPECT_EQ(Now, std::string((const char*)Fresh + SAVEDATA_RECORD_DATA_OFFSET, SAVEDATA_RECORD_DATA_SIZE)) << Name;
			else
				EXPECT_EQ(Now, Before[(size_t)Slot]) << Name;
		}
	}
	// No stick: the listing's own state, nothing written.
	FSaveDataScript Gone;
	Gone.NoMemoryStick = true;
	PlatformSetSaveDataScript(Gone);
	ASSERT_TRUE(Save->ListSaveNew(Record));
	Pump();
	EXPECT_EQ(Save->State, SAVESTATE_NoStick);
}

TEST_F(FSaveDataTest, FaultsAndChoicesGiveTheirStates)
{
	SaveToSlot(1);

	// A full memory stick.
	FSaveDataScript Full;
	Full.FreeBytes = 100;
	PlatformSetSaveDataScript(Full);
	ASSERT_TRUE(Save->ListSave(Record));
	Pump();
	EXPECT_EQ(Save->State, SAVESTATE_StickFull);

	// The user backs out of a list.
	FSaveDataScript Cancel;
	Cancel.Cancel = true;
	PlatformSetSaveDataScript(Cancel);
	ASSERT_TRUE(Save->ListLoad(Record));
	Pump();
	EXPECT_EQ(Save->State, SAVESTATE_Cancelled);

	// No memory stick.
	FSaveDataScript NoStick;
	NoStick.NoMemoryStick = true;
	PlatformSetSaveDataScript(NoStick);
	ASSERT_TRUE(Save->QuerySizes());
	Pump();
	EXPECT_EQ(Save->State, SAVESTATE_NoStick);
	PlatformSetSaveDataScript(FSaveDataScript());

	// Damaged data: the state says so and still names the save.
	strcpy(Save->CurrentName, "1");
	std::string Path = SaveFolder("1") + "/DATA.BIN";
	std::string Data = Get(Path);
	Data[10] ^= 0x20;
	Put(Path, Data);
	memset(Save->CurrentName, 0, sizeof(Save->CurrentName));
	strcpy(Save->CurrentName, "1");
	ASSERT_TRUE(Save->Load(Record));
	Pump();
	EXPECT_EQ(Save->State, SAVESTATE_Damaged);
	EXPECT_STREQ(Save->CurrentName, "1");

	// So does a save whose PARAM.SFO is not one (cut short, or counts that
	// run past its end).
	SaveToSlot(1);
	std::string Param = Get(SaveFolder("1") + "/PARAM.SFO");
	for (std::string Bad : {Param.substr(0, 30), Param.substr(0, 20) + std::string(16, '\xFF'), std::string("junk")})
	{
		Put(SaveFolder("1") + "/PARAM.SFO", Bad);
		strcpy(Save->CurrentName, "1");
		ASSERT_TRUE(Save->Load(Record));
		Pump();
		EXPECT_EQ(Save->State, SAVESTATE_Damaged);
	}

	// A save made with another key reads as damaged too.
	SaveToSlot(3);
	setenv("QOR_SAVEDATA_KEY", "00112233445566778899aabbccddeeff", 1);
	strcpy(Save->CurrentName, "3");
	ASSERT_TRUE(Save->Load(Record));
	Pump();
	EXPECT_EQ(Save->State, SAVESTATE_Damaged);
	unsetenv("QOR_SAVEDATA_KEY");

	// A missing save, and the size query.
	strcpy(Save->CurrentName, "4");
	ASSERT_TRUE(Save->Load(Record));
	Pump();
	EXPECT_EQ(Save->State, SAVESTATE_Failed);
	ASSERT_TRUE(Save->QuerySizes());
	Pump();
	EXPECT_EQ(Save->State, SAVESTATE_Done);
	EXPECT_STREQ(Save->TitleSize.SaveName, "0");

	// A second dialog cannot start while one runs (the deletion names its
	// save: unscripted, the host's dialog deletes nothing).
	FSaveDataScript DeleteFirst;
	DeleteFirst.DeleteSlot = 0;
	PlatformSetSaveDataScript(DeleteFirst);
	ASSERT_TRUE(Save->Delete());
	FPSPSaveData Other;
	Other.SetRequest("X", "t", 1);
	EXPECT_FALSE(Other.Delete());
	EXPECT_EQ(Other.State, SAVESTATE_Failed);
	Pump();
	EXPECT_EQ(Save->State, SAVESTATE_Done);
}

TEST_F(FSaveDataTest, NewestSaveWinsAndTiesGoToTheFirst)
{
	SaveToSlot(1);
	SaveToSlot(3);
	auto SetTime = [this](const char* Name, time_t Seconds) {
		utimbuf T = {Seconds, Seconds};
		ASSERT_EQ(utime(SaveFolder(Name).c_str(), &T), 0);
	};
	SetTime("1", 1000000);
	SetTime("3", 2000000);
	ASSERT_TRUE(Save->FindNewest(Record));
	Pump();
	EXPECT_EQ(Save->State, SAVESTATE_Done);
	EXPECT_EQ(Save->SaveList.Count, 2);
	EXPECT_STREQ(Save->CurrentName, "3");

	SetTime("3", 1000000);
	ASSERT_TRUE(Save->FindNewest(Record));
	Pump();
	EXPECT_STREQ(Save->CurrentName, "1");
}

TEST_F(FSaveDataTest, TextsOfTheRequest)
{
	// Two bytes per accented letter, never cut inside one.
	char Out[13];
	EXPECT_EQ(EncodeUtf8("Caf\xE9", Out, sizeof(Out)), 5);
	EXPECT_STREQ(Out, "Caf\xC3\xA9");
	EXPECT_EQ(EncodeUtf8("\xE9\xE9\xE9\xE9\xE9\xE9\xE9", Out, sizeof(Out)), 12);
	EXPECT_EQ(EncodeUtf8("abcdefghijk\xE9", Out, sizeof(Out)), 11);

	// A current slot outside 0 to 19 is slot 0, written back.
	Record[172] = 25;
	char Detail[300];
	Save->MakeDetail(Record, Detail, sizeof(Detail));
	EXPECT_EQ(Record[172], 0);
	EXPECT_NE(strstr(Detail, ":\n- "), nullptr) << Detail;

	Save->SetRequest("OTHER", "Title", 10);
	EXPECT_STREQ(Save->TitleIdText, "ULUS93827");
	EXPECT_EQ(Save->ConfirmButton, 0);
	Save->SetRequest("ULUS93827", "Title", 2);
	EXPECT_EQ(Save->ConfirmButton, 1);
	EXPECT_EQ(Save->State, SAVESTATE_Idle);

	struct
	{
		DWORD Code;
		INT State;
		UBOOL Report;
	} Codes[] = {
		{0, SAVESTATE_Done, 0},
		{1, SAVESTATE_Cancelled, 0},
		{5, SAVESTATE_OtherFailure, 0},
		{0x80110301, SAVESTATE_NoStick, 1},
		{0x80110383, SAVESTATE_StickFull, 0},
		{0x80110306, SAVESTATE_Damaged, 1},
		{0x80110307, SAVESTATE_Failed, 0},
		{0x801103CB, SAVESTATE_Failed, 1},
		{0x80119999, SAVESTATE_OtherFailure, 0},
	};
	for (auto& C : Codes)
	{
		UBOOL Report = 2;
		EXPECT_EQ(SaveDataStateOfResult(C.Code, &Report), C.State) << std::hex << C.Code;
		EXPECT_EQ(Report, C.Report) << std::hex << C.Code;
	}
	BYTE Block[24] = {};
	FProfileLevels Levels(Block);
	EXPECT_EQ(Block[12], 5);
	EXPECT_EQ(Block[16], 5);
	EXPECT_EQ(Block[20], 5);
}
