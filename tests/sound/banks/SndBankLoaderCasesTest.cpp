#include "../base/SndHeapState.h"
#include "SndBankFixture.h"
#include "tests/sound/banks/SndProjectFixture.h"
#include "sound/tumsa/banks/SndBankFormat.h"

#include <cstring>

namespace
{
	void BankPutWord(std::vector<BYTE>& Bytes, size_t At, DWORD V)
	{
		memcpy(Bytes.data() + At, &V, 4);
	}

	// A small bank: two PCM samples (one in a transfer block), a silence,
	// a play event of each and a stop.
	FSndBankWriter SmallBank()
	{
		FSndBankWriter W;
		W.AddSample(SndBankPcmSample(0x20001, std::vector<SWORD>(256, 100), 1));
		FSndBankSample Transfer = SndBankPcmSample(0x20002, std::vector<SWORD>(256, 200), 1);
		Transfer.Resident = false;
		W.AddSample(Transfer);
		W.AddSilence(0x20003, SND_FIXED_ONE);
		for (DWORD i = 1; i <= 3; i++)
			W.AddEvent(FSndBankWriter::PlayEvent(0x200 + i, 0x20000 + i));
		W.AddEvent(FSndBankWriter::Event(0x204, EVT_STOP, {{SND_BANK_ENTRY_STOP_EVENT, 0x201}}));
		return W;
	}
}

// The loads run on the bank layer's reader under a loaded bank-mode
// project, as the layer runs them; the records are the tests' own.
class FSndBankLoaderCases : public FSndProjectTest
{
protected:
	SndBankLoader* Loader = nullptr;

	void SetUp() override
	{
		FSndProjectTest::SetUp();
		LoadBankModeProject();
		Loader = SND_fn_pGetBankReader();
		ASSERT_NE(Loader, nullptr);
		// A first load and unload: the project's tables, the streams and
		// the staging buffers have their sizes before anything is counted.
		PutBank("Warm", SmallBank().Write());
		SndBankRecord Bank = Record("Warm");
		SND_fn_vStartBankLoad(Loader, &Bank);
		ASSERT_EQ(LoadToEnd(Loader), SND_BANK_STATUS_LOADED);
		SndBankUnloader* U = SND_fn_pCreateBankUnloader();
		SND_fn_vStartBankUnload(U, &Bank);
		UnloadToEnd(U);
		SND_fn_vDestroyBankUnloader(U, 1);
		FreeManagerPart(Bank);
	}

	void TearDown() override
	{
		// The layer destroys its reader with the project.
		FSndProjectTest::TearDown();
	}
};

// Banks that fail: each ends with status 2 after its report, and gives back
// everything but the entry table.
TEST_F(FSndBankLoaderCases, FailingBanksEndFailedWithNothingLeft)
{
	const FSndBankWriter Good = SmallBank();
	const std::vector<BYTE> Bytes = Good.Write();
	struct FCase
	{
		const char* Name;
		std::function<void(std::vector<BYTE>&)> Spoil;
		INT Code;
		const char* Text;
	};
	const size_t Sample0 = Good.DescriptionOffset(0), Table = Good.BlockTableOffset();
	FSndBankWriter Fourth = SmallBank();
	Fourth.AddBlock(4, std::vector<BYTE>(32, 1));
	const std::vector<BYTE> WithSubBlock4 = Fourth.Write();
	const FCase Cases[] = {
		{"version 18.11", [](std::vector<BYTE>& B) { BankPutWord(B, 0, (18u << 16) + 11u); }, SND_ERR_BANK_VERSION,
			"The version of the bank Case0 is incorrect."},
		{"no file", [](std::vector<BYTE>& B) { B.clear(); }, SND_ERR_FILE_NOT_FOUND, "Problem while opening the bank file Case1."},
		{"entry count past the file", [](std::vector<BYTE>& B) { BankPutWord(B, 4, 5000); }, SND_ERR_FILE_READ, nullptr},
		{"huge description count", [](std::vector<BYTE>& B) { BankPutWord(B, 8, 0x40000000); }, SND_ERR_FILE_READ, nullptr},
		{"shared size past the file", [](std::vector<BYTE>& B) { BankPutWord(B, 16, 0x7FFFFFFF); }, SND_ERR_FILE_READ, nullptr},
		{"a block past the file", [&](std::vector<BYTE>& B) { BankPutWord(B, Table + 4, 0x100000); }, SND_ERR_FILE_READ, nullptr},
		{"a cut file", [](std::vector<BYTE>& B) { B.resize(B.size() - 16); }, SND_ERR_FILE_READ, nullptr},
		{"a sample past its block", [&](std::vector<BYTE>& B) { BankPutWord(B, Sample0 + 52, 0xFFFFFF00u); }, SND_ERR_FILE_READ,
			nullptr},
		{"an unknown resource kind", [&](std::vector<BYTE>& B) { BankPutWord(B, Sample0 + 4, 12); }, SND_ERR_FILE_READ, nullptr},
		{"a switch table past the shared data",
			[&](std::vector<BYTE>& B) {
				BankPutWord(B, Good.EntryOffset(1) + 4, EVT_SWITCH);
				BankPutWord(B, Good.EntryOffset(1) + 24, 2);
				BankPutWord(B, Good.EntryOffset(1) + 20, 0);
			},
			SND_ERR_FILE_READ, nullptr},
		{"a switch of more entries than a switch takes",
			[&](std::vector<BYTE>& B) {
				BankPutWord(B, Good.EntryOffset(1) + 4, EVT_SWITCH);
				BankPutWord(B, Good.EntryOffset(1) + 24, 0x20000000);
			},
			SND_ERR_FILE_READ, nullptr},
		{"an unknown event type", [&](std::vector<BYTE>& B) { BankPutWord(B, Good.EntryOffset(1) + 4, 40); }, SND_ERR_FILE_READ,
			nullptr},
		{"a block of sub-block 4", [&](std::vector<BYTE>& B) { B = WithSubBlock4; }, SND_ERR_MEMORY,
			"Problem while Allocating memory for Bank Case12."},
	};
	// A name each: the streams keep the files they opened.
	int Index = 0;
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		const std::string Name = "Case" + std::to_string(Index++);
		std::vector<BYTE> Spoiled = Bytes;
		C.Spoil(Spoiled);
		if (!Spoiled.empty())
			PutBank(Name.c_str(), Spoiled);
		const FSndHeapState Before = SndHeapStateNow();
		const INT Slots = SndFreePoolSlots();
		SndBankRecord Bank = Record(Name.c_str());
		Reports.Clear();
		SND_fn_vStartBankLoad(Loader, &Bank);
		EXPECT_EQ(LoadToEnd(Loader), SND_BANK_STATUS_FAILED);
		EXPECT_EQ(Reports.Count(C.Code, C.Text), 1);
		EXPECT_EQ(Bank.Header, nullptr);
		EXPECT_EQ(Bank.Resources, nullptr);
		EXPECT_EQ(Bank.Shared, nullptr);
		EXPECT_EQ(Bank.Blocks, nullptr);
		EXPECT_EQ(SND_fn_pGetResourceById(0x20001), nullptr);
		FreeManagerPart(Bank);
		EXPECT_TRUE(SndHeapStateNow() == Before) << "everything the load took is given back";
		EXPECT_EQ(SndFreePoolSlots(), Slots);
	}
}

// A bank that needs no loading ends at once; a bank without resources,
// shared data or blocks reads its header and entries and links them.
TEST_F(FSndBankLoaderCases, NoLoadAndEntriesOnlyBanks)
{
	SndBankRecord Marked = Record("Absent");
	Marked.NoLoad = 1;
	SND_fn_vStartBankLoad(Loader, &Marked);
	SND_fn_vTickBankLoad(Loader);
	EXPECT_EQ(SND_fn_eGetBankLoadStatus(Loader), SND_BANK_STATUS_LOADED);
	EXPECT_EQ(SND_fn_eGetBankLoadStatus(Loader), SND_BANK_STATUS_IDLE);
	EXPECT_EQ(Marked.Header, nullptr);

	FSndBankWriter W;
	W.AddEvent(FSndBankWriter::Event(0x301, EVT_STOP_OBJECT));
	PutBank("Entries", W.Write());
	SndBankRecord Bank = Record("Entries");
	SND_fn_vStartBankLoad(Loader, &Bank);
	ASSERT_EQ(LoadToEnd(Loader), SND_BANK_STATUS_LOADED);
	EXPECT_EQ(Bank.Entries[0].Words[SND_BANK_ENTRY_LINKED_WORD], 1u);
	EXPECT_EQ(Bank.Resources, nullptr);
	SndBankUnloader* U = SND_fn_pCreateBankUnloader();
	SND_fn_vStartBankUnload(U, &Bank);
	UnloadToEnd(U);
	EXPECT_EQ(SND_fn_eGetBankUnloadStatus(U), SND_BANK_UNLOAD_IDLE) << "done answers once";
	SND_fn_vDestroyBankUnloader(U, 1);
	FreeManagerPart(Bank);
}

// A block of 0x18000 bytes comes in three staging pieces, alternating
// buffers, each copied while the next is read; the block of sub-block 2 is
// gone after the load, and the unloader leaves it alone.
TEST_F(FSndBankLoaderCases, BlocksPassThroughAlternatingStagingBuffers)
{
	FSndBankWriter W = SmallBank();
	std::vector<BYTE> Big(0x18000);
	for (size_t i = 0; i < Big.size(); i++)
		Big[i] = (BYTE)(i * 7 + (i >> 9));
	W.AddBlock(3, Big);
	W.AddBlock(2, std::vector<BYTE>(64, 5));
	PutBank("Big", W.Write());
	SndBankRecord Bank = Record("Big");
	SND_fn_vStartBankLoad(Loader, &Bank);
	ASSERT_EQ(LoadToEnd(Loader), SND_BANK_STATUS_LOADED);
	ASSERT_EQ(SndBankBlockCount(&Bank), 4u);
	// The small bank's two sample blocks come first, a piece each.
	ASSERT_EQ(Loader->PiecesRead, 6u);
	EXPECT_EQ(Loader->PieceBuffers[2], 0);
	EXPECT_EQ(Loader->PieceBuffers[3], 1);
	EXPECT_EQ(Loader->PieceBuffers[4], 0);
	const BYTE* Block = (const BYTE*)PlatformPtr(Bank.Blocks[2 * 2 + 1]);
	EXPECT_EQ(memcmp(Block, Big.data(), Big.size()), 0);
	EXPECT_EQ(Bank.Blocks[2 * 3 + 1], 0u) << "sub-block 2 is freed at the end of the load";
	SndBankUnloader* U = SND_fn_pCreateBankUnloader();
	SND_fn_vStartBankUnload(U, &Bank);
	UnloadToEnd(U);
	SND_fn_vDestroyBankUnloader(U, 1);
	FreeManagerPart(Bank);
}

// An abort while a copy into a block runs lets the copy end before the
// block goes; destroying a working loader runs its clean-up to the end.
TEST_F(FSndBankLoaderCases, AbortWaitsForTheRunningTransfer)
{
	PutBank("Abort", SmallBank().Write());
	const FSndHeapState Before = SndHeapStateNow();
	SndBankRecord Bank = Record("Abort");
	SND_fn_vStartBankLoad(Loader, &Bank);
	for (INT T = 0; T < 1000 && !Loader->Transfer; T++)
		SND_fn_vTickBankLoad(Loader);
	ASSERT_NE(Loader->Transfer, nullptr) << "a copy runs";
	SND_fn_vAbortBankLoad(Loader);
	SND_fn_vTickBankLoad(Loader);
	SND_fn_vTickBankLoad(Loader);
	EXPECT_EQ(Loader->Transfer, nullptr) << "the clean-up polled the copy to its end";
	EXPECT_EQ(LoadToEnd(Loader), SND_BANK_STATUS_FAILED);
	FreeManagerPart(Bank);
	EXPECT_TRUE(SndHeapStateNow() == Before);

	SndBankRecord Second = Record("Abort");
	SND_fn_vStartBankLoad(Loader, &Second);
	for (INT T = 0; T < 6; T++)
		SND_fn_vTickBankLoad(Loader);
	SND_fn_vDestroyBankLoader(Loader, 0);
	EXPECT_EQ(Second.Header, nullptr);
	EXPECT_EQ(SND_fn_eGetBankLoadStatus(Loader), SND_BANK_STATUS_IDLE);
	FreeManagerPart(Second);
}

// The words the format fixes, as the loader and the writer share them.
TEST(SndBankFormat, WordsOfTheFormat)
{
	EXPECT_EQ(SND_BANK_VERSION, 0x0012000Cu);
	EXPECT_EQ(SND_BANK_HEADER_SIZE, 28u);
	EXPECT_EQ(SND_BANK_ENTRY_SIZE, 128u);
	EXPECT_EQ(SND_BANK_DESCRIPTION_SIZE, 148u);
	EXPECT_EQ(SND_BANK_BLOCK_RECORD_SIZE, 8u);
	EXPECT_EQ(SND_BANK_ENTRY_LINKED_WORD * 4, SND_EVT_LOADED);
	EXPECT_EQ(SND_BANK_STAGING_SIZE, 0x8000u);
	FSndBankWriter W;
	W.AddEvent(FSndBankWriter::PlayEvent(0x11, 0x22));
	W.AddSilence(0x33, SND_FIXED_ONE);
	W.AddShared("abcd", 4);
	W.AddBlock(1, {1, 2, 3});
	const std::vector<BYTE> B = W.Write();
	DWORD Words[8];
	memcpy(Words, B.data(), sizeof(Words));
	EXPECT_EQ(Words[SND_BANK_HEADER_VERSION], SND_BANK_VERSION);
	EXPECT_EQ(Words[SND_BANK_HEADER_ENTRIES], 1u);
	EXPECT_EQ(Words[SND_BANK_HEADER_DESCRIPTIONS], 1u);
	EXPECT_EQ(Words[SND_BANK_HEADER_BLOCKS], 1u);
	EXPECT_EQ(Words[SND_BANK_HEADER_SHARED], 4u);
	EXPECT_EQ(W.EntryOffset(0), 28u);
	EXPECT_EQ(W.DescriptionOffset(0), 28u + 128u);
	EXPECT_EQ(W.SharedOffset(), 28u + 128u + 148u);
	EXPECT_EQ(W.BlockTableOffset(), 28u + 128u + 148u + 4u);
	EXPECT_EQ(B.size(), 28u + 128u + 148u + 4u + 8u + 3u);
	DWORD Entry[32];
	memcpy(Entry, B.data() + W.EntryOffset(0), sizeof(Entry));
	EXPECT_EQ(Entry[0], 0x11u);
	EXPECT_EQ(Entry[1], (DWORD)EVT_PLAY);
	EXPECT_EQ(Entry[SND_BANK_ENTRY_RESOURCE], 0x22u);
	DWORD Description[37];
	memcpy(Description, B.data() + W.DescriptionOffset(0), sizeof(Description));
	EXPECT_EQ(Description[SND_BANK_DESCRIPTION_ID], 0x33u);
	EXPECT_EQ(Description[SND_BANK_DESCRIPTION_KIND], 8u);
	EXPECT_EQ(Description[6], (DWORD)SND_FIXED_ONE) << "a silence's duration";
	DWORD Record[2];
	memcpy(Record, B.data() + W.BlockTableOffset(), sizeof(Record));
	EXPECT_EQ(Record[0], 1u);
	EXPECT_EQ(Record[1], 3u);
}

// A stored reference outside its bank's table (a resource of an event, the
// event a stop stops) leaves that entry not initialised; the bank loads
// and its other entries are linked into its own tables.
TEST_F(FSndBankLoaderCases, ReferencesOutsideTheirTablesLeaveTheEntryNotInitialised)
{
	const FSndBankWriter Good = SmallBank();
	struct FCase
	{
		const char* Name;
		size_t Entry;
		DWORD Reference;
	};
	const FCase Cases[] = {
		{"an event of a resource past the descriptions", 0, 3},
		{"an event of a resource far outside", 0, 0x29999},
		{"a stop of an event past the entries", 3, 4},
		{"a stop of an event far outside", 3, 0x299},
	};
	int Index = 0;
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		const std::string Name = "Refs" + std::to_string(Index++);
		std::vector<BYTE> Bytes = Good.Write();
		BankPutWord(Bytes, Good.EntryOffset(C.Entry) + 8, C.Reference);
		PutBank(Name.c_str(), Bytes);
		SndBankRecord Bank = Record(Name.c_str());
		SND_fn_vStartBankLoad(Loader, &Bank);
		ASSERT_EQ(LoadToEnd(Loader), SND_BANK_STATUS_LOADED);
		for (size_t e = 0; e < 4; e++)
			EXPECT_EQ(Bank.Entries[e].Words[SND_BANK_ENTRY_LINKED_WORD], e == C.Entry ? 0u : 1u) << e;
		if (C.Entry != 0)
			EXPECT_EQ(Bank.Entries[0].Words[SND_BANK_ENTRY_RESOURCE], PlatformAddr32(&Bank.Resources[0]));
		else
			EXPECT_EQ(Bank.Entries[3].Words[SND_BANK_ENTRY_STOP_EVENT], PlatformAddr32(&Bank.Entries[0]));
		EXPECT_EQ(Bank.Entries[C.Entry].Words[2], 0u) << "nothing outside is pointed at";
		SndBankUnloader* U = SND_fn_pCreateBankUnloader();
		SND_fn_vStartBankUnload(U, &Bank);
		UnloadToEnd(U);
		SND_fn_vDestroyBankUnloader(U, 1);
		FreeManagerPart(Bank);
	}
}

// The two staging buffers belong to the loader: a load that succeeds and
// one that fails leave them where they were for the next load.
TEST_F(FSndBankLoaderCases, StagingBuffersStayWithTheLoaderBetweenLoads)
{
	BYTE* const First = Loader->Staging[0];
	BYTE* const Second = Loader->Staging[1];
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Second, nullptr);

	PutBank("Again", SmallBank().Write());
	SndBankRecord Bank = Record("Again");
	SND_fn_vStartBankLoad(Loader, &Bank);
	ASSERT_EQ(LoadToEnd(Loader), SND_BANK_STATUS_LOADED);
	EXPECT_EQ(Loader->Staging[0], First);
	EXPECT_EQ(Loader->Staging[1], Second);
	SndBankUnloader* U = SND_fn_pCreateBankUnloader();
	SND_fn_vStartBankUnload(U, &Bank);
	UnloadToEnd(U);
	SND_fn_vDestroyBankUnloader(U, 1);
	FreeManagerPart(Bank);

	SndBankRecord Missing = Record("Missing");
	SND_fn_vStartBankLoad(Loader, &Missing);
	EXPECT_EQ(LoadToEnd(Loader), SND_BANK_STATUS_FAILED);
	EXPECT_EQ(Loader->Staging[0], First);
	EXPECT_EQ(Loader->Staging[1], Second);
	FreeManagerPart(Missing);
}
