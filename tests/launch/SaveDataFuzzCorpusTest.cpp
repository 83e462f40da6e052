// The save-data fuzz target's corpus: replayed through the target's
// checks, and written from saves that the dialog itself stores.
#include "tests/launch/LaunchFixture.h"
#include "tests/fuzz/SaveDataFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"
#include "launch/VolatileMemory.h"
#include "platform/VolatileMemory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
	class FSaveDataFuzzCorpusTest : public FLaunchTest
	{
	protected:
		FPSPSaveData* Save = nullptr;

		void SetUp() override
		{
			FLaunchTest::SetUp();
			PlatformResetSaveData();
			PlatformReleaseVolatileBlock();
			ASSERT_EQ(AcquireVolatileMemory(1), 0);
			Save = new (EC_EngineNew) FPSPSaveData();
			Save->SetRequest("ULUS93827", "The game's title", 1);
		}

		void TearDown() override
		{
			EngineDelete(Save);
			PlatformResetSaveData();
			PlatformReleaseVolatileBlock();
			FLaunchTest::TearDown();
		}

		// A save as the dialog stores it, for a record made from Seed, as
		// the fuzz target's input.
		std::vector<uint8_t> StoredSave(BYTE Seed, INT Slot)
		{
			BYTE Record[SAVEDATA_RECORD_SIZE];
			for (INT i = 0; i < SAVEDATA_RECORD_SIZE; i++)
				Record[i] = (BYTE)(i * Seed + 1);
			memset(Record + 13, 0, 20);
			memset(Record + 172, 0, 4);
			Record[172] = (BYTE)(Seed % 20);
			memcpy(Record + 176, "Chapter two\0", 12);
			memcpy(Record + 240, "Sergeant\0", 9);
			FSaveDataScript Script;
			Script.Slot = Slot;
			PlatformSetSaveDataScript(Script);
			EXPECT_TRUE(Save->ListSave(Record));
			for (INT Frame = 0; Frame < 100 && Save->State == SAVESTATE_Running; Frame++)
				Save->Update();
			EXPECT_EQ(Save->State, SAVESTATE_Done);
			const std::string Folder = MsDir + "/PSP/SAVEDATA/ULUS93827" + std::to_string(Slot);
			const std::string Param = Get(Folder + "/PARAM.SFO"), Data = Get(Folder + "/DATA.BIN");
			return JoinSaveDataInput(std::vector<uint8_t>(Param.begin(), Param.end()), std::vector<uint8_t>(Data.begin(), Data.end()));
		}
	};
}

// Every seed keeps the target's rules; the valid ones pass the check.
TEST(FuzzCorpus, SaveData)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("SaveData");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("SaveData");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunSaveDataFuzzInput(Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
		const uint32_t Result = CheckStoredSave(SplitSaveDataInput(Input.Bytes.data(), Input.Bytes.size()));
		if (Input.Name.rfind("valid-", 0) == 0)
		{
			EXPECT_EQ(Result, (uint32_t)SAVEDATA_RESULT_Ok);
		}
		else
		{
			EXPECT_EQ(Result, (uint32_t)SAVEDATA_LOAD_DATA_BROKEN);
		}
	}
}

// What the dialog stores passes the check with its own name only; cut or
// changed bytes of either file are refused.
TEST_F(FSaveDataFuzzCorpusTest, StoredSavesPassTheCheck)
{
	const std::vector<uint8_t> Stored = StoredSave(3, 1);
	ASSERT_GT(Stored.size(), 2u + SAVEDATA_RECORD_DATA_SIZE);
	EXPECT_EQ(RunSaveDataFuzzInput(Stored.data(), Stored.size()), nullptr);
	FSaveDataInput In = SplitSaveDataInput(Stored.data(), Stored.size());
	EXPECT_EQ(In.Data.size(), (size_t)SAVEDATA_RECORD_DATA_SIZE);
	EXPECT_EQ(CheckStoredSave(In), (uint32_t)SAVEDATA_RESULT_Ok);
	EXPECT_EQ(CheckStoredSave(In, "DATA.BI"), (uint32_t)SAVEDATA_LOAD_DATA_BROKEN);
	EXPECT_EQ(CheckStoredSave(In, "DATA.BIN2"), (uint32_t)SAVEDATA_LOAD_DATA_BROKEN);

	FSaveDataInput Cut = In;
	Cut.Data.pop_back();
	EXPECT_EQ(CheckStoredSave(Cut), (uint32_t)SAVEDATA_LOAD_DATA_BROKEN);
	Cut = In;
	Cut.Param.resize(Cut.Param.size() / 2);
	EXPECT_EQ(CheckStoredSave(Cut), (uint32_t)SAVEDATA_LOAD_DATA_BROKEN);
	// Every changed byte of PARAM.SFO is answered one way or the other.
	for (size_t At = 0; At + 4 < In.Param.size(); At++)
	{
		FSaveDataInput Changed = In;
		Changed.Param[At] ^= 0x80;
		const uint32_t Result = CheckStoredSave(Changed);
		EXPECT_TRUE(Result == SAVEDATA_RESULT_Ok || Result == SAVEDATA_LOAD_DATA_BROKEN);
	}
	// A checksum for another key.
	setenv("QOR_SAVEDATA_KEY", "00112233445566778899aabbccddeeff", 1);
	EXPECT_EQ(CheckStoredSave(In), (uint32_t)SAVEDATA_LOAD_DATA_BROKEN);
	unsetenv("QOR_SAVEDATA_KEY");
}

// The game's reading of a record keeps a current slot inside 0 to 19.
TEST(FuzzCorpus, SaveDataRecordSlotIsBounded)
{
	std::vector<uint8_t> Data(SAVEDATA_RECORD_DATA_SIZE, 'A');
	Data[172 - SAVEDATA_RECORD_DATA_OFFSET] = 0xFF;
	const std::vector<uint8_t> Input = JoinSaveDataInput({}, Data);
	EXPECT_EQ(RunSaveDataFuzzInput(Input.data(), Input.size()), nullptr);
}

// Writes the seeds: QOR_WRITE_SAVEDATA_CORPUS=1 refreshes
// tests/fuzz/corpus/SaveData.
TEST_F(FSaveDataFuzzCorpusTest, WriteSaveDataCorpus)
{
	if (!getenv("QOR_WRITE_SAVEDATA_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_SAVEDATA_CORPUS to write the corpus";
	namespace fs = std::filesystem;
	const fs::path Folder = FuzzCorpusFolder("SaveData");
	fs::create_directories(Folder);
	auto Write = [&Folder](const std::string& Name, const std::vector<uint8_t>& Bytes) {
		std::ofstream Out(Folder / Name, std::ios::binary);
		Out.write((const char*)Bytes.data(), (std::streamsize)Bytes.size());
	};
	const std::vector<uint8_t> First = StoredSave(3, 0), Second = StoredSave(7, 2);
	Write("valid-slot0", First);
	Write("valid-slot2", Second);
	FSaveDataInput In = SplitSaveDataInput(First.data(), First.size());
	In.Data.back() ^= 1;
	Write("changed-data", JoinSaveDataInput(In.Param, In.Data));
	In = SplitSaveDataInput(First.data(), First.size());
	Write("cut-param", JoinSaveDataInput(std::vector<uint8_t>(In.Param.begin(), In.Param.begin() + 40), In.Data));
	Write("no-param", JoinSaveDataInput({}, In.Data));
}
