/*
 * Checks how event names turn into ids: a test writes an event table for the project, loads the
 * names of one map at a time, looks names up, and unloads maps again. The project name, the names
 * switch and the converter are global state that the tests share, so the fixture sets up the first
 * two before each test and clears all three after it. Damaged tables are made by patching the
 * bytes of a good one, and must fail to load without adding a name.
 */
#include "devkit/sound/SndEventTableWriter.h"
#include "devkit/sound/SndReportRecorder.h"
#include "sound/tumsa/banks/SndEventNameConverter.h"
#include "sound/tumsa/banks/SndEventNames.h"
#include "tests/sound/data/SndDataFixture.h"

#include <cstring>

namespace
{
	// The sample project "Proj" with its table "Sound/Proj.ET4" under the
	// host's folder and event names on.
	class FSndEventNamesTest : public FSndDataTest
	{
	protected:
		void SetUp() override
		{
			FSndDataTest::SetUp();
			SND_fn_vSetMasterDirectory("Sound/");
			SndLoadTocOfNoFiles();
			SndSetProjectName("Proj");
			SND_fn_vSetEventNamesSupported(true);
		}
		void TearDown() override
		{
			// A test may end with maps still loaded, as the damaged-table test does with "Menu";
			// freeing the names here keeps them out of the next test.
			SndFreeEventNames();
			SndSetProjectName("");
			SND_fn_vSetEventNamesSupported(false);
			FSndDataTest::TearDown();
		}
		void PutTable(const std::vector<FSndEventTableMap>& Maps) { Put("Sound/Proj.ET4", SndWriteEventTable(Maps)); }
		void PutTableBytes(const std::vector<BYTE>& Bytes) { Put("Sound/Proj.ET4", Bytes); }
	};

	// Writes V low byte first, so 1000 (0x3E8) becomes E8 03 00 00. Bytes must already reach At +
	// 4.
	void EventTablePutWord(std::vector<BYTE>& Bytes, size_t At, DWORD V)
	{
		for (int i = 0; i < 4; i++)
			Bytes[At + i] = (BYTE)(V >> (8 * i));
	}
}

TEST_F(FSndEventNamesTest, NamesOfLoadedMapsResolveAndLeaveWithTheirMap)
{
	// "Click" stands in two maps under different ids, and "Menu" comes first in the table but is
	// loaded second, so the id found shows that load order decides.
	PutTable({{"Menu", {{"Click", 0x10001}}},
		{"Level1", {{"Gun", 0x20001}, {"Step", 0x20002}, {"Click", 0x20003}}},
		{"Empty", {}}});
	CSndReportRecorder Reports;
	ASSERT_EQ(SND_fn_bLoadMapEventNames("level1"), 1) << "the map's name is matched without regard to case";
	EXPECT_EQ(SND_fn_lGetEventIdFromName("Gun"), 0x20001);
	EXPECT_EQ(SND_fn_lGetEventIdFromName("Step"), 0x20002);
	EXPECT_EQ(SND_fn_lGetEventIdFromName("GUN"), -1) << "the checksum is case-sensitive";
	EXPECT_EQ(Reports.Count(SND_ERR_FAILED, "ERROR: Cannot find the following event in the *.et? table!"), 1);

	ASSERT_EQ(SND_fn_bLoadMapEventNames("MENU"), 1);
	EXPECT_EQ(SND_fn_lGetEventIdFromName("Click"), 0x20003) << "the first map loaded keeps its id";
	ASSERT_EQ(SND_fn_bLoadMapEventNames("Empty"), 1) << "a map of no events loads";
	ASSERT_EQ(SND_fn_bUnloadMapEventNames("Menu"), 1);
	EXPECT_EQ(SND_fn_lGetEventIdFromName("Click"), -1) << "unloading either map removes the shared name";
	EXPECT_EQ(SND_fn_lGetEventIdFromName("Gun"), 0x20001);
	// "Gun" and "Step" still hold the converter here. "Empty" is never unloaded, yet does not keep
	// it alive, having added no names.
	ASSERT_NE(SndEventNameConverter(), nullptr);
	ASSERT_EQ(SND_fn_bUnloadMapEventNames("Level1"), 1);
	EXPECT_EQ(SndEventNameConverter(), nullptr) << "the converter goes with its last name";
}

TEST_F(FSndEventNamesTest, NamesOffAndMissingFilesAreReported)
{
	CSndReportRecorder Reports;
	// No table has been written yet, so the 1 from load and unload shows that neither needs the
	// file while names are off.
	SND_fn_vSetEventNamesSupported(false);
	EXPECT_EQ(SND_fn_bLoadMapEventNames("Menu"), 1);
	EXPECT_EQ(SND_fn_bUnloadMapEventNames("Menu"), 1);
	EXPECT_EQ(SND_fn_lGetEventIdFromName("Click"), -1);
	EXPECT_EQ(Reports.Count(SND_ERR_FAILED, "ERROR: Check if you forget to enable the support of event name in binary !"), 1);

	SND_fn_vSetEventNamesSupported(true);
	Reports.Clear();
	EXPECT_EQ(SND_fn_bLoadMapEventNames("Menu"), 0);
	EXPECT_EQ(Reports.Count(SND_ERR_FILE_NOT_FOUND, "Event table file name is invalid ! Cannot find the following file : Proj.ET4"), 1)
		<< "a table no directory holds is opened by its bare name";
	EXPECT_EQ(SND_fn_bUnloadMapEventNames("Menu"), 0);
	EXPECT_EQ(Reports.Count(SND_ERR_FILE_NOT_FOUND, "ERROR: Proj.ET4 is missing. We need it to work correctly"), 1);

	PutTable({{"Menu", {{"Click", 1}}}});
	Reports.Clear();
	EXPECT_EQ(SND_fn_bLoadMapEventNames("Menu2"), 0);
	EXPECT_EQ(Reports.Count(SND_ERR_FAILED, "CEventNameConverter::bGetEventListOffsetAndNbOfEvent> Map Menu2 not found."), 1);
}

// Damaged tables: the walk stops inside the index and the pairs must lie
// in the file; the map then is not found or not read, and nothing is added.
TEST_F(FSndEventNamesTest, DamagedTablesAddNothing)
{
	const std::vector<BYTE> Good = SndWriteEventTable({{"Menu", {{"Click", 7}, {"Back", 8}}}});
	// Index: size 22 (8 + 2 + 4 + 8), name at 10, offset word at 14, count at 18.
	ASSERT_EQ(Good.size(), 22u + 16u);
	struct FCase
	{
		const char* What;
		size_t At;
		DWORD Value;
		bool Grow;
	};
	// The good file has 38 bytes, its 8-byte pairs starting at 22. Three pairs need 24 bytes where
	// 16 are left; 0x20000001 pairs come to 8 bytes in 32-bit arithmetic, which would seem to fit.
	const FCase Cases[] = {
		{"an index smaller than its header", 0, 4, false},
		{"an index past the file", 0, 1000, false},
		{"an entry past the index", 0, 20, false},
		{"a name longer than the index", 8, 0xFFFF, false},
		{"pairs past the file", 18, 3, false},
		{"a pair offset past the file", 14, 0x7FFFFFF0, false},
		{"a count whose bytes wrap", 18, 0x20000001, false},
		{"a name longer than the reader's buffer", 8, 2000, true},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		std::vector<BYTE> Bytes = Good;
		if (C.Grow)
		{
			// An index of a 2000-byte name that fits the file.
			Bytes.assign(8 + 2 + 2000 + 8, 'a');
			EventTablePutWord(Bytes, 0, (DWORD)Bytes.size());
			EventTablePutWord(Bytes, 4, 1);
			Bytes[8] = (BYTE)(2000 & 0xFF);
			Bytes[9] = (BYTE)(2000 >> 8);
			EventTablePutWord(Bytes, 10 + 2000, 0);
			EventTablePutWord(Bytes, 14 + 2000, 0);
		}
		else if (C.At == 8)
		{
			// The name length has two bytes; writing a whole word would also overwrite the first
			// two letters of the name.
			Bytes[8] = (BYTE)C.Value;
			Bytes[9] = (BYTE)(C.Value >> 8);
		}
		else
			EventTablePutWord(Bytes, C.At, C.Value);
		PutTableBytes(Bytes);
		EXPECT_EQ(SND_fn_bLoadMapEventNames("Menu"), 0);
		CEventNameConverter* Converter = SndEventNameConverter();
		ASSERT_NE(Converter, nullptr);
		EXPECT_TRUE(Converter->IsEmpty());
	}
	PutTableBytes(Good);
	EXPECT_EQ(SND_fn_bLoadMapEventNames("Menu"), 1);
	EXPECT_EQ(SND_fn_lGetEventIdFromName("Back"), 8);
}
