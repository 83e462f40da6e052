#include "sound/tumsa/banks/SndBankLoader.h"
#include "sound/tumsa/banks/SndBankRecord.h"
#include "sound/tumsa/events/SndEventState.h"
#include "tests/sound/banks/SndProjectFixture.h"

namespace
{
	// A bank-mode project over banks A, B and C (silences and events that
	// play them; B holds event 0x10001 too, after A) and the sets One {A,
	// B}, Two {B, C} and Broken {A, Missing}.
	class FSndBankLayerTest : public FSndProjectTest
	{
	protected:
		void SetUp() override
		{
			FSndProjectTest::SetUp();
			FSndProjectWriter W;
			W.Banks = {
				{"A", SilenceBank({{0x10001, 0x20001}, {0x10003, 0x20003}, {0x10005, 0x20005}, {0x10009, 0x20009}})},
				{"B", SilenceBank({{0x10001, 0x20011}, {0x10002, 0x20002}})},
				{"C", SilenceBank({{0x30001, 0x40001}})},
			};
			W.BankSets = {{"One", {"A", "B"}}, {"Two", {"B", "C"}}, {"Broken", {"A", "Missing"}}};
			WriteProject(W);
			ASSERT_EQ(SND_fn_bLoadProject("QORAudio"), 1);
		}

		static INT State(const char* Bank)
		{
			const SndBankRecord* B = SND_fn_pFindBank(Bank);
			return B ? B->State : -1;
		}

		static INT Count(const char* Bank)
		{
			const SndBankRecord* B = SND_fn_pFindBank(Bank);
			return B ? B->RefCount : -1;
		}

		static SndBankSet* Set(const char* Name)
		{
			for (INT i = 0; i < SND_fn_lGetBankSetCount(); i++)
				if (!strcmp(SND_fn_pGetBankSet(i)->Name, Name))
					return SND_fn_pGetBankSet(i);
			return nullptr;
		}
	};
}

// A bank's state machine through the request tables, as a player's
// loads and unloads drive it.
TEST_F(FSndBankLayerTest, RequestsFollowTheBankStates)
{
	CSndReportRecorder Reports;
	// A second load is refused, and the blocking load answers 0 while the
	// bank stays loaded.
	ASSERT_EQ(SND_fn_bLoadBank("A"), 1);
	EXPECT_EQ(SND_fn_pRequestBankLoad("a", 0), nullptr);
	EXPECT_EQ(SND_fn_bLoadBankBlocking("A", 0), 0);
	EXPECT_EQ(Reports.Count(SND_TRACE, "Warning: Bank is already loaded or is being loaded."), 2);
	EXPECT_EQ(State("A"), SND_BANK_LOADED);
	EXPECT_EQ(SND_fn_lGetBankCount(), 1) << "found case-blind";

	// A queued unload, then a load: loaded again at once.
	ASSERT_NE(SND_fn_pRequestBankUnload("A"), nullptr);
	EXPECT_EQ(State("A"), SND_BANK_UNLOAD_QUEUED);
	ASSERT_NE(SND_fn_pRequestBankLoad("A", 0), nullptr);
	EXPECT_EQ(State("A"), SND_BANK_LOADED);
	EXPECT_EQ(SND_fn_lGetBankQueueLength(), 0);

	// An unload while the bank loads aborts it; a load during the abort
	// queues behind it (7), and after the abort the bank loads afresh.
	SndBankRecord* B = SND_fn_pRequestBankLoad("B", 0);
	ASSERT_NE(B, nullptr);
	EXPECT_EQ(SND_fn_eGetBankLoadStatus(B), 2);
	SND_fn_vServiceBankRequests();
	ASSERT_EQ(B->State, SND_BANK_LOADING);
	ASSERT_NE(SND_fn_pRequestBankUnload("B"), nullptr);
	EXPECT_EQ(B->State, SND_BANK_UNLOADING);
	EXPECT_EQ(SND_fn_eGetBankUnloadStatus(B), 1);
	ASSERT_NE(SND_fn_pRequestBankLoad("B", 0), nullptr);
	EXPECT_EQ(B->State, SND_BANK_UNLOADING_LOAD_QUEUED);
	EXPECT_EQ(SND_fn_eGetBankLoadStatus(B), 2);
	ServiceToEnd();
	EXPECT_EQ(B->State, SND_BANK_LOADED);
	EXPECT_EQ(B->Loaded, 1);

	// Unloading the queued load removes it; a failed load ends in 4 and
	// starts again from there.
	SndBankRecord* M = SND_fn_pRequestBankLoad("Missing", 0);
	ASSERT_NE(M, nullptr);
	ASSERT_NE(SND_fn_pRequestBankUnload("Missing"), nullptr);
	EXPECT_EQ(M->State, SND_BANK_UNLOADED);
	EXPECT_EQ(SND_fn_lGetBankQueueLength(), 0);
	EXPECT_EQ(SND_fn_bLoadBank("Missing"), 0);
	EXPECT_EQ(SND_fn_eGetBankLoadStatus(M), 1);
	EXPECT_NE(SND_fn_pRequestBankLoad("Missing", 0), nullptr);
	EXPECT_EQ(SND_fn_pRequestBankUnload("Nothing"), nullptr);
	EXPECT_EQ(Reports.Count(SND_ERR_FAILED, "Invalid bank"), 1);
	EXPECT_EQ(SND_fn_eGetBankLoadStatus((SndBankRecord*)nullptr), 0);
	EXPECT_EQ(Reports.Count(SND_TRACE, "Invalid sound bank handle."), 1);

	EXPECT_EQ(SND_fn_bUnloadBank("B"), 1);
	EXPECT_EQ(B->State, SND_BANK_UNLOADED);
	EXPECT_EQ(SND_fn_bUnloadBank("B"), 0);
	EXPECT_EQ(Reports.Count(SND_TRACE, "Warning: Bank is already unloaded or is being unloaded."), 1);
}

// Events are found by a binary search of each loaded bank in list order,
// resources by a linear one; an event two banks hold resolves to the
// first bank's.
TEST_F(FSndBankLayerTest, LooksEventsUpInTheLoadedBanksInOrder)
{
	ASSERT_EQ(SND_fn_bLoadBank("A"), 1);
	ASSERT_EQ(SND_fn_bLoadBank("B"), 1);
	for (DWORD Id : {0x10001u, 0x10003u, 0x10005u, 0x10009u, 0x10002u})
		EXPECT_NE(SND_fn_pGetEventById(Id), nullptr) << std::hex << Id;
	for (DWORD Id : {0x10000u, 0x10004u, 0x10008u, 0x1000Au, 0xFFFFFFFFu})
		EXPECT_EQ(SND_fn_pGetEventById(Id), nullptr) << std::hex << Id;
	SndEvent* Shared = SND_fn_pGetEventById(0x10001);
	ASSERT_NE(Shared, nullptr);
	EXPECT_EQ(Shared, &SND_fn_pFindBank("A")->Entries[0]);
	ASSERT_NE(SND_fn_pGetResourceById(0x20011), nullptr);
	EXPECT_EQ(SND_fn_pGetResourceById(0x20011), &SND_fn_pFindBank("B")->Resources[0]);
	ASSERT_EQ(SND_fn_bUnloadBank("A"), 1);
	EXPECT_EQ(SND_fn_pGetEventById(0x10001), &SND_fn_pFindBank("B")->Entries[0]);
	EXPECT_EQ(SND_fn_pGetEventById(0x10003), nullptr);
	// Outside a load, no bank is being read: stored references give none.
	EXPECT_EQ(SND_fn_pGetBinaryEvent(0), nullptr);
	EXPECT_EQ(SND_fn_pGetBinaryResource(0), nullptr);

	// While a bank loads, stored references are indexes into its tables,
	// and one past them gives none.
	SndBankRecord* A = SND_fn_pRequestBankLoad("A", 0);
	ASSERT_NE(A, nullptr);
	bool Seen = false;
	for (INT i = 0; i < 1000 && !Seen && A->State != SND_BANK_LOADED; i++)
	{
		SND_fn_vServiceBankRequests();
		SndFilePollAsync();
		if (A->State == SND_BANK_LOADING && A->Header && A->Resources && A->Entries)
		{
			Seen = true;
			EXPECT_EQ(SND_fn_pGetBinaryResource(3), &A->Resources[3]);
			EXPECT_EQ(SND_fn_pGetBinaryResource(4), nullptr);
			EXPECT_EQ(SND_fn_pGetBinaryEvent(3), &A->Entries[3]);
			EXPECT_EQ(SND_fn_pGetBinaryEvent(0xFFFFFFFF), nullptr);
		}
	}
	EXPECT_TRUE(Seen);
	ServiceToEnd();
	EXPECT_EQ(A->State, SND_BANK_LOADED);
}

// Bank sets count the loaded sets holding each bank: a shared bank is
// loaded once and unloaded with its last set; a set with a missing bank
// fails, releasing its other banks.
TEST_F(FSndBankLayerTest, BankSetsCountTheirBanks)
{
	CSndReportRecorder Reports;
	ASSERT_EQ(SND_fn_lGetBankSetMode(), 2);
	ASSERT_EQ(SND_fn_bLoadBankSet("One"), 1);
	ASSERT_EQ(SND_fn_bLoadBankSet("two"), 1);
	EXPECT_EQ(Count("A"), 1);
	EXPECT_EQ(Count("B"), 2);
	EXPECT_EQ(Count("C"), 1);
	EXPECT_EQ(SND_fn_eGetBankSetLoadStatus(Set("Two")), 3);
	// Loading a loaded set again is refused and changes no count; the
	// blocking form still answers that the set is loaded.
	EXPECT_EQ(SND_fn_bLoadBankSet("One"), 1);
	EXPECT_EQ(Reports.Count(SND_TRACE, "Warning: BankSet already loaded or is being loaded."), 1);
	EXPECT_EQ(Count("A"), 1);

	ASSERT_EQ(SND_fn_bUnloadBankSet("One"), 1);
	EXPECT_EQ(Count("B"), 1);
	EXPECT_EQ(State("B"), SND_BANK_LOADED);
	EXPECT_EQ(State("A"), SND_BANK_UNLOADED);
	ASSERT_EQ(SND_fn_bUnloadBankSet("Two"), 1);
	EXPECT_EQ(Count("B"), 0);
	EXPECT_EQ(State("B"), SND_BANK_UNLOADED);
	EXPECT_EQ(SND_fn_bUnloadBankSet("Two"), 1);
	EXPECT_EQ(Reports.Count(SND_TRACE, "BankSet not loaded."), 1);
	EXPECT_EQ(Count("C"), 0);

	EXPECT_EQ(SND_fn_bLoadBankSet("Broken"), 0);
	SndBankSet* Broken = Set("Broken");
	EXPECT_EQ(Broken->State, SND_BANK_SET_UNLOADING);
	EXPECT_EQ(SND_fn_eGetBankSetLoadStatus(Broken), 0);
	EXPECT_EQ(Reports.Count(SND_TRACE, "Invalid load status for BankSet Broken."), 2);
	EXPECT_EQ(Count("A"), 0);
	for (INT i = 0; i < 1000 && State("A") != SND_BANK_UNLOADED; i++)
		SND_fn_vServiceBankSetJobs();
	EXPECT_EQ(State("A"), SND_BANK_UNLOADED) << "its other bank released";
	EXPECT_EQ(SND_fn_bUnloadBankSet("Broken"), 0) << "a failed set's unload does not wait for ever";
	EXPECT_EQ(Broken->State, SND_BANK_SET_UNLOADING);
	EXPECT_EQ(SND_fn_pRequestBankSetLoad("Nothing", 0), nullptr);
	EXPECT_EQ(Reports.Count(SND_ERR_FAILED, "BankSet not found."), 1);
	EXPECT_EQ(SND_fn_pRequestBankSetLoad("One", 2), nullptr);

	// A deferred request waits for the next processing.
	SndBankSet* One = SND_fn_pRequestBankSetLoad("One", 1);
	ASSERT_NE(One, nullptr);
	EXPECT_EQ(One->State, SND_BANK_SET_UNLOADED);
	SND_fn_vProcessBankSetRequests();
	EXPECT_EQ(One->State, SND_BANK_SET_LOADING);
	for (INT i = 0; i < 100000 && SND_fn_eGetBankSetLoadStatus(One) == 2; i++)
	{
		SND_fn_vServiceBankSetJobs();
		SndFilePollAsync();
	}
	EXPECT_EQ(One->State, SND_BANK_SET_LOADED);
}

// The bank layer's own conditions: a load without it is refused; its
// shutdown unloads whatever is loaded or on its way.
TEST_F(FSndBankLayerTest, ShutdownUnloadsEveryBank)
{
	ASSERT_EQ(SND_fn_bLoadBank("A"), 1);
	ASSERT_NE(SND_fn_pRequestBankLoad("B", 0), nullptr);
	SND_fn_vServiceBankRequests();
	ASSERT_NE(SND_fn_pRequestBankLoad("C", 0), nullptr);
	EXPECT_EQ(SND_fn_bUnloadProject(), 1);
	EXPECT_FALSE(SND_fn_bIsBankModeInitialised());
	EXPECT_EQ(SND_fn_lGetBankCount(), 0);
	EXPECT_EQ(SND_fn_pGetResourceById(0x20001), nullptr) << "nothing of the banks left in the project";
	CSndReportRecorder Reports;
	EXPECT_EQ(SND_fn_bLoadBank("A"), 0);
	EXPECT_EQ(Reports.Count(SND_TRACE, "Cannot load Bank until InitDataLoad succeded."), 1);
}

// A switch plays the entry of the object's value, or its default; its
// table's events are found by id in the loaded banks as it plays.
TEST_F(FSndProjectTest, SwitchChoosesByValueAndFollowsIt)
{
	static INT Value = 2;
	static struct : SndObjectTypeSource
	{
		INT Parameter(INT, INT) override { return Value; }
	} C;
	FSndBankWriter Bank;
	Bank.AddSample(SndBankPcmSample(0x20001, std::vector<SWORD>(44100, 1000), 1));
	Bank.AddEvent(FSndBankWriter::PlayEvent(0x800, 0x20001));
	Bank.AddEvent(FSndBankWriter::PlayEvent(0x801, 0x20001));
	const SndSwitchEntry Entries[2] = {{0x800, 1}, {0x801, 2}};
	const DWORD TableAt = Bank.AddShared(Entries, sizeof(Entries));
	Bank.AddEvent(FSndBankWriter::Event(0x802, EVT_SWITCH,
		{{2, 1}, {SND_BANK_ENTRY_SWITCH_DEFAULT, SND_BANK_NONE}, {SND_BANK_ENTRY_SWITCH_TABLE, TableAt},
			{SND_BANK_ENTRY_SWITCH_COUNT, 2}}));
	FSndProjectWriter W;
	W.Banks = {{"Switch", Bank}};
	WriteProject(W);
	ASSERT_EQ(SND_fn_bLoadProject("QORAudio"), 1);
	ASSERT_EQ(SND_fn_bLoadBank("Switch"), 1);
	SndEvent* A = SND_fn_pGetEventById(0x800);
	SndEvent* B = SND_fn_pGetEventById(0x801);
	SndEvent* S = SND_fn_pGetEventById(0x802);
	ASSERT_NE(A, nullptr);
	ASSERT_NE(B, nullptr);
	ASSERT_NE(S, nullptr);
	const INT Type = SND_fn_lCreateSoundObjectType(&C, nullptr);
	const INT Id = Send(S, 1, Type);
	SndPlayingEvent* P = SndFindPlaying(Id);
	ASSERT_NE(P, nullptr);
	ASSERT_NE(P->Child, nullptr);
	EXPECT_EQ(P->Child->Event, B);
	Value = 1;
	SND_fn_vSynchroSound();
	EXPECT_EQ(P->Child->Event, A);
	// No entry and no default: the record goes.
	Value = 5;
	SND_fn_vSynchroSound();
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(Id), 0);
	const INT None = Send(S, 1, Type);
	EXPECT_NE(None, -1);
	EXPECT_EQ(SND_fn_bIsSoundEventPlaying(None), 0);
	Value = 2;
}
