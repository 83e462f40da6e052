// The memory-stick profile store over a request that records what it is
// asked: its record's defaults, the starts and their modes, the state it
// copies, the one store of the process.
#include "frontend/saves/ProfileStore.h"
#include "frontend/ProfileStoreLink.h"
#include "frontend/saves/SaveDataRequest.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace
{
	class FStoreTestRequest : public FSaveDataRequest
	{
	public:
		std::vector<std::string> Calls;
		INT State = 1;
		// The answer to IsReady. That question is not written to Calls, so a store that asks and
		// is refused leaves the list empty.
		UBOOL Ready = 1;
		BYTE SeenVolume = 0;
		void SetRequest(const TCHAR* TitleId, const TCHAR* Title, INT Language) override
		{
			Calls.push_back(std::string("set ") + TitleId + " " + Title + " " + std::to_string(Language));
			State = 1;
		}
		UBOOL Load(BYTE*) override { return Start("load"); }
		UBOOL ListLoad(BYTE* Record) override
		{
			// Read during the call, since only then can the test tell that the store reset its
			// record before asking and not after. It is the first byte of the word at 48, whose
			// default is 3.
			SeenVolume = Record[48];
			return Start("listload");
		}
		UBOOL ListSave(BYTE*) override { return Start("listsave"); }
		UBOOL ListSaveNew(BYTE*) override { return Start("listsavenew"); }
		UBOOL Delete() override { return Start("delete"); }
		UBOOL QuerySizes() override { return Start("sizes"); }
		UBOOL FindNewest(BYTE*) override { return Start("list"); }
		// Leaves State alone: an operation here ends only when the test sets another state.
		void Update() override { Calls.push_back("update"); }
		INT GetState() override { return State; }
		UBOOL IsReady() override { return Ready; }

	private:
		UBOOL Start(const char* What)
		{
			// A start is never refused here; it reports running until the test changes State. A
			// refusal is tested through Ready instead.
			Calls.push_back(What);
			State = 0;
			return 1;
		}
	};

	class ProfileStoreTest : public ::testing::Test
	{
	protected:
		FStoreTestRequest Request;
		void SetUp() override { SetSaveDataRequest(&Request); }
		// Request dies with the fixture, so the global pointer must not keep it.
		void TearDown() override { SetSaveDataRequest(nullptr); }
	};

	INT RecordWord(const FOptionsRecord& R, INT Offset)
	{
		INT V;
		// Fields are read by raw offset, so these tests also fix the record's layout: a field
		// added or moved in the middle fails them even when its default is right. The copy avoids
		// reading an INT through a pointer to another type.
		memcpy(&V, reinterpret_cast<const BYTE*>(&R) + Offset, 4);
		return V;
	}
	BYTE RecordByte(const FOptionsRecord& R, INT Offset)
	{
		return reinterpret_cast<const BYTE*>(&R)[Offset];
	}
}

TEST_F(ProfileStoreTest, ANewStoreHoldsTheDefaultProfileAndIsIdle)
{
	FProfileStore Store;
	// The single entry shows that making a store names the save and starts no operation.
	EXPECT_EQ(Request.Calls, std::vector<std::string>({"set ULUS93827 Ironvale Landfall 1"}));
	EXPECT_EQ(Store.GetStatus(), 1);
	const FOptionsRecord& R = Store.GetRecord();
	EXPECT_STREQ(R.SaveTitle, "Qor-WS");
	EXPECT_STREQ(R.SaveName, "0");
	struct
	{
		INT Offset;
		INT Value;
	} Words[] = {{40, 0}, {48, 3}, {52, 3}, {56, 3}, {68, -1}, {84, 0}, {88, -1}, {164, -1}, {172, 0}};
	for (const auto& Row : Words)
		EXPECT_EQ(RecordWord(R, Row.Offset), Row.Value) << "word at " << Row.Offset;
	struct
	{
		INT Offset;
		BYTE Value;
	} Bytes[] = {{44, 0}, {45, 1}, {60, 1}, {61, 1}, {62, 1}, {63, 1}, {64, 1}, {65, 1}, {168, 0}};
	for (const auto& Row : Bytes)
		EXPECT_EQ(RecordByte(R, Row.Offset), Row.Value) << "byte at " << Row.Offset;
}

TEST_F(ProfileStoreTest, EachStartAsksItsRequestOnlyWhenReadyAndUpdateCopiesTheState)
{
	FProfileStore Store;
	// Drops the "set" call the constructor made, so the list below holds the starts alone.
	Request.Calls.clear();
	EXPECT_EQ(Store.AutoLoad(), 1);
	Store.ListLoad();
	// A record that names no profile (none was loaded) goes only into a
	// new save; one that names a profile may go over its save.
	Store.ListSave();
	strcpy(Store.GetRecord().ProfileName, "Anna");
	Store.ListSave();
	EXPECT_EQ(Store.List(), 1);
	EXPECT_EQ(Store.QuerySizes(), 1);
	EXPECT_EQ(Store.DeleteAll(), 1);
	// The two ListSave calls differ only by the name: with none it is "listsavenew", with "Anna"
	// it is "listsave". Ready stays 1 throughout, so each start is accepted although the one
	// before it still counts as running.
	EXPECT_EQ(Request.Calls, std::vector<std::string>({"load", "listload", "listsavenew", "listsave", "list", "sizes", "delete"}));
	// No Update has run yet, so the status must already be 0 from the start itself.
	EXPECT_EQ(Store.GetStatus(), 0) << "running at once";

	// The statuses as the request reports them.
	for (INT State : {0, 2, 3, 4, 5, 6, 7, 8})
	{
		Request.State = State;
		Store.Update();
		EXPECT_EQ(Store.Status, State);
		EXPECT_EQ(Store.GetStatus(), State);
	}

	// Every start must now give up before it reaches the request: those with a result return 0,
	// and nothing is recorded.
	Request.Ready = 0;
	Request.Calls.clear();
	EXPECT_EQ(Store.AutoLoad(), 0);
	Store.ListLoad();
	Store.ListSave();
	EXPECT_EQ(Store.List(), 0);
	EXPECT_EQ(Store.QuerySizes(), 0);
	EXPECT_EQ(Store.DeleteAll(), 0);
	EXPECT_TRUE(Request.Calls.empty());
}

TEST_F(ProfileStoreTest, AListLoadPutsTheOptionDefaultsBackAndKeepsTheNames)
{
	FProfileStore Store;
	// R refers to the store's own record, so the checks at the end see what ListLoad and Update
	// did to it.
	FOptionsRecord& R = Store.GetRecord();
	strcpy(R.SaveTitle, "Anna");
	strcpy(R.SaveName, "3");
	strcpy(R.ProfileName, "Anna Long");
	// Each value differs from its default (5 against 3, 0 against 1, 7 and 2 against -1), so a
	// field that is not reset shows up.
	R.MusicVolume = R.DialogVolume = 5;
	R.bHints = 0;
	R.HighestStoryMission = 7;
	R.ChapterDifficulty[4] = 2;
	Store.ListLoad();
	EXPECT_EQ(Request.SeenVolume, 3) << "reset before the request starts";
	// The player backs out: the defaults stay.
	Request.State = 3;
	Store.Update();
	EXPECT_EQ(R.MusicVolume, 3);
	EXPECT_EQ(R.DialogVolume, 3);
	EXPECT_EQ(R.bHints, 1);
	EXPECT_EQ(R.HighestStoryMission, -1);
	EXPECT_EQ(R.ChapterDifficulty[4], -1);
	EXPECT_STREQ(R.SaveTitle, "Anna");
	EXPECT_STREQ(R.SaveName, "3");
	EXPECT_STREQ(R.ProfileName, "Anna Long");
}

TEST_F(ProfileStoreTest, TheProcessHasOneStoreBehindTheMainLoopsPump)
{
	FProfileStore* Store = SaveProfileManager();
	ASSERT_NE(Store, nullptr);
	// Asked after SaveProfileManager, which is the call that makes sure the store exists.
	EXPECT_EQ(ExistingProfileStore(), Store);
	strcpy(Store->GetRecord().ProfileName, "Kept");
	EXPECT_EQ(SaveProfileManager(), Store);
	EXPECT_STREQ(Store->GetRecord().ProfileName, "Kept") << "a second call does not reset the record";
	// The first SaveProfileManager call may have made the store and recorded its "set"; cleared so
	// that only the pump's call counts.
	Request.Calls.clear();
	Request.State = 2;
	// Goes through the link instead of the store. One "update" and the copied state 2 show that
	// the link leads to this same store.
	ProfileStoreLink->Update();
	EXPECT_EQ(Request.Calls, std::vector<std::string>({"update"}));
	EXPECT_EQ(Store->Status, 2);
}
