#include "core/containers/Name.h"
#include "core/serialize/MemoryArchive.h"
#include "core/base/PoolAllocator.h"
#include "core/containers/String.h"
#include "platform/ExitCodes.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
	class NameTest : public testing::Test
	{
	protected:
		void SetUp() override { FName::StaticInit(); }
		void TearDown() override { FName::StaticExit(); }
	};

	INT CountValidEntries()
	{
		INT Count = 0;
		for (INT i = 0; i < FName::GetMaxNames(); i++)
			Count += FName::IsValidIndex(i);
		return Count;
	}

	bool EndsInDigit(const TCHAR* Text)
	{
		size_t Len = strlen(Text);
		return Len > 1 && Text[Len - 1] >= '0' && Text[Len - 1] <= '9';
	}

	// Two texts without trailing digits that share a hash bucket.
	void FindBucketPair(std::string& First, std::string& Second)
	{
		std::vector<DWORD> Seen((size_t)FName::GetBucketCount(), 0);
		std::vector<std::string> Texts((size_t)FName::GetBucketCount());
		for (INT i = 0;; i++)
		{
			std::string Text = "Pair";
			for (INT v = i;; v /= 26)
			{
				Text += (char)('a' + v % 26);
				if (v < 26)
					break;
			}
			DWORD Bucket = FName::GetBucket(Text.c_str());
			if (Seen[Bucket])
			{
				First = Texts[Bucket];
				Second = Text;
				return;
			}
			Seen[Bucket] = 1;
			Texts[Bucket] = Text;
		}
	}
}

TEST_F(NameTest, BuiltinNamesSitAtTheirFixedIndices)
{
	EXPECT_EQ(FName::GetMaxNames(), 1203);
	EXPECT_EQ(CountValidEntries(), 466);
	EXPECT_EQ(FName::GetFreeListCount(), 0);

	struct
	{
		EName Name;
		INT Index;
		const TCHAR* Text;
	} Cases[] = {
		{NAME_None, 0, "None"},
		{NAME_ByteProperty, 1, "ByteProperty"},
		{NAME_TempInGameObj, 16, "TempInGameObj"},
		{NAME_Core, 20, "Core"},
		{NAME_Byte, 80, "Byte"},
		{NAME_Begin, 100, "Begin"},
		{NAME_Actor, 164, "Actor"},
		{NAME_Spawned, 300, "Spawned"},
		{NAME_SceneEnded, 365, "SceneEnded"},
		{NAME_Vect, 600, "Vect"},
		{NAME_Instanced, 692, "Instanced"},
		{NAME_Delegate, 714, "Delegate"},
		{NAME_Log, 760, "Log"},
		{NAME_Warning, 767, "Warning"},
		{NAME_Error, 789, "Error"},
		{NAME_PreloadDebug, 796, "PreloadDebug"},
		{NAME_A, 850, "A"},
		{NAME_naj, 876, "naj"},
		{NAME_NotInShip, 877, "NotInShip"},
		{NAME_Tank, 923, "Tank"},
		{NAME_Dead, 962, "Dead"},
		{NAME_Close, 989, "Close"},
		{NAME_ManningPak, 1030, "ManningPak"},
		{NAME_30cal_Idle, 1038, "30cal_Idle"},
		{NAME_Panicked, 1052, "Panicked"},
		{NAME_Other, 1202, "Other"},
	};
	for (const auto& C : Cases)
	{
		EXPECT_EQ((INT)C.Name, C.Index) << C.Text;
		EXPECT_STREQ(FName(C.Name).GetText(), C.Text);
	}
	// Unlisted indices stay empty and are never handed out.
	EXPECT_FALSE(FName::IsValidIndex(17));
	EXPECT_FALSE(FName::IsValidIndex(1199));
	EXPECT_EQ(FName("Fresh").GetIndex(), 1203);
}

TEST_F(NameTest, EveryBuiltinIsFoundByTextInAnyCase)
{
	INT Checked = 0;
	for (INT i = 0; i < FName::GetMaxNames(); i++)
	{
		if (!FName::IsValidIndex(i))
			continue;
		const TCHAR* Text = FName::GetEntry(i)->Text;
		// Built-in names carry the native flag; the script words also 0x400.
		DWORD Flags = FName::NameToObjectFlags(FName::GetEntry(i)->Flags);
		EXPECT_TRUE(Flags & NOF_Native) << Text;
		if (EndsInDigit(Text))
			continue;
		std::string Upper(Text), Lower(Text);
		for (auto& C : Upper) C = (char)toupper((unsigned char)C);
		for (auto& C : Lower) C = (char)tolower((unsigned char)C);
		FName ByUpper(Upper.c_str(), FNAME_Find), ByLower(Lower.c_str(), FNAME_Find);
		EXPECT_EQ(ByUpper.GetIndex(), i) << Text;
		EXPECT_EQ(ByLower.GetIndex(), i) << Text;
		EXPECT_EQ(ByUpper.GetNumber(), 0);
		Checked++;
	}
	EXPECT_GT(Checked, 450);
	EXPECT_EQ(FName::GetMaxNames(), 1203);
	EXPECT_EQ(FName(NAME_Class).GetFlags(), (DWORD)(NOF_Native | NOF_ScriptWord));
	EXPECT_EQ(FName(NAME_Log).GetFlags(), (DWORD)NOF_Native);

	// The entry keeps the case it was first added with.
	FName Actor("ACTOR");
	EXPECT_EQ(Actor.GetIndex(), 164);
	EXPECT_STREQ(Actor.ToText(), "Actor");
	EXPECT_EQ(FName("none"), FName(NAME_None));
	EXPECT_TRUE(FName("").IsNone());
	EXPECT_TRUE(FName((const TCHAR*)nullptr).IsNone());
}

TEST_F(NameTest, TrailingNumbersSplitOff)
{
	struct
	{
		const TCHAR* Text;
		const TCHAR* Base;
		INT Number;
	} Cases[] = {
		{"Marker12", "Marker", 12},
		{"Marker0", "Marker0", 0},
		{"Marker007", "Marker00", 7},
		{"Marker01", "Marker0", 1},
		{"Marker65534", "Marker", 65534},
		{"Marker65535", "Marker6", 5535},
		{"Marker70000", "Marker70000", 0},
		{"7", "7", 0},
		{"77", "7", 7},
		{"Probe4", "Probe", 4},
		{"Barrel_01", "Barrel_0", 1},
	};
	for (const auto& C : Cases)
	{
		FName Name(C.Text);
		EXPECT_STREQ(Name.GetText(), C.Base) << C.Text;
		EXPECT_EQ(Name.GetNumber(), C.Number) << C.Text;
		// Rendering gives the text back.
		EXPECT_STREQ(Name.ToText(), C.Text);
	}
	// Numbered names share one entry.
	EXPECT_EQ(FName("Marker12").GetIndex(), FName("marker13").GetIndex());
	EXPECT_NE(FName("Marker12"), FName("Marker13"));

	// A built-in whose text ends in digits is reachable only by index.
	FName Pak("ManningPak88");
	EXPECT_EQ(Pak.GetIndex(), 1030);
	EXPECT_EQ(Pak.GetNumber(), 88);
	EXPECT_STREQ(FName(NAME_ManningPak88).ToText(), "ManningPak88");
}

TEST_F(NameTest, FindOnlyAddsNothing)
{
	INT Before = FName::GetMaxNames();
	FName Missing("NoSuchName42", FNAME_Find);
	EXPECT_EQ(Missing.GetIndex(), 0);
	EXPECT_EQ(Missing.GetNumber(), 0);
	EXPECT_TRUE(FName("NoSuchName", FNAME_Find).IsNone());
	EXPECT_EQ(FName::GetMaxNames(), Before);

	FName Found("actor7", FNAME_Find);
	EXPECT_EQ(Found.GetIndex(), NAME_Actor);
	EXPECT_EQ(Found.GetNumber(), 7);
}

TEST_F(NameTest, LongTextsAreCut)
{
	std::string Long(200, 'x');
	FName Name(Long.c_str());
	EXPECT_EQ(strlen(Name.GetText()), (size_t)NAME_SIZE - 1);
	EXPECT_EQ(FName(Long.c_str(), FNAME_Find), Name);
}

TEST_F(NameTest, DeletedIndicesAreReusedLastFirst)
{
	FName A("DeleteA"), B("DeleteB"), C("DeleteC");
	ASSERT_EQ(A.GetIndex(), 1203);
	ASSERT_EQ(C.GetIndex(), 1205);
	FName::DeleteName(A.GetIndex());
	FName::DeleteName(C.GetIndex());
	EXPECT_FALSE(FName::IsValidIndex(1203));
	EXPECT_TRUE(FName("DeleteA", FNAME_Find).IsNone());
	EXPECT_EQ(FName("DeleteB", FNAME_Find), B);
	EXPECT_EQ(FName::GetFreeListCount(), 2);

	EXPECT_EQ(FName("Reuse1x").GetIndex(), 1205);
	EXPECT_EQ(FName("Reuse2x").GetIndex(), 1203);
	EXPECT_EQ(FName("Reuse3x").GetIndex(), 1206);
	EXPECT_EQ(FName::GetFreeListCount(), 0);
}

TEST_F(NameTest, DeletingKeepsTheBucketChainWhole)
{
	std::string First, Second;
	FindBucketPair(First, Second);
	// Newer names head the chain: deleting the older one unlinks it from
	// behind the head.
	FName Older(First.c_str()), Newer(Second.c_str());
	FNameEntry* Head = FName::GetBucketHead(FName::GetBucket(First.c_str()));
	EXPECT_EQ(FName::GetEntryIndex(Head), Newer.GetIndex());
	EXPECT_EQ(FName::GetEntryIndex(FName::GetNextInBucket(Head)), Older.GetIndex());

	FName::DeleteName(Older.GetIndex());
	EXPECT_TRUE(FName(First.c_str(), FNAME_Find).IsNone());
	EXPECT_EQ(FName(Second.c_str(), FNAME_Find), Newer);
	FName::DeleteName(Newer.GetIndex());
	EXPECT_TRUE(FName(Second.c_str(), FNAME_Find).IsNone());
	EXPECT_EQ(FName::GetEntryIndex(nullptr), 0xFFFF);
	EXPECT_EQ(FName::GetEntry(0xFFFF), nullptr);
	// Deleting an invalid index changes nothing.
	FName::DeleteName(17);
	FName::DeleteName(70000);
	EXPECT_EQ(FName::GetFreeListCount(), 2);
}

TEST_F(NameTest, TheHashGrowsWithTheTableAndKeepsEveryEntryOnce)
{
	EXPECT_EQ(FName::GetBucketCount(), NAME_HASH_MIN_BUCKETS);
	// Past the first bucket count, with a few deletions between the
	// growths so that reused slots and freed ones are rehashed too.
	std::vector<FName> Made;
	TCHAR Text[32];
	for (INT i = 0; i < 20000; i++)
	{
		snprintf(Text, sizeof(Text), "Grow%dx", i);
		Made.push_back(FName(Text));
		if (i % 1000 == 999)
			FName::DeleteName(Made[(size_t)i - 500].GetIndex());
	}
	const INT Buckets = FName::GetBucketCount();
	EXPECT_GE(Buckets, FName::GetMaxNames());
	EXPECT_EQ(Buckets & (Buckets - 1), 0);
	for (INT i = 0; i < 20000; i++)
	{
		snprintf(Text, sizeof(Text), "Grow%dx", i);
		const bool Deleted = i % 1000 == 499;
		EXPECT_EQ(FName(Text, FNAME_Find), Deleted ? FName() : Made[(size_t)i]) << Text;
	}
	// Every live entry sits in exactly one chain, the one of its text.
	std::vector<INT> Seen((size_t)FName::GetMaxNames(), 0);
	for (INT b = 0; b < Buckets; b++)
		for (FNameEntry* E = FName::GetBucketHead(b); E; E = FName::GetNextInBucket(E))
		{
			const INT Index = FName::GetEntryIndex(E);
			ASSERT_TRUE(FName::IsValidIndex(Index));
			ASSERT_EQ(Seen[(size_t)Index]++, 0);
			EXPECT_EQ(FName::GetBucket(E->Text), (DWORD)b);
		}
	for (INT i = 0; i < FName::GetMaxNames(); i++)
		EXPECT_EQ(Seen[(size_t)i], FName::IsValidIndex(i) ? 1 : 0) << i;
}

TEST_F(NameTest, TextsAroundTheFoldedLettersAreFoundWhereTheyWereHashed)
{
	// Every length up to a few steps of four characters, made of the
	// letters at the ends of both cases, their neighbours, digits (some
	// texts end in a number) and bytes whose low seven bits are letters.
	// A name is linked into the bucket of its text's hash and looked up
	// through the hash of the split text: both must agree.
	const char Chars[] = {'a', 'z', 'A', 'Z', '@', '[', '`', '{', '_', '0', '7', '9', (char)0x80, (char)0xE1, (char)0xFA, (char)0xC1};
	const INT CharCount = (INT)sizeof(Chars);
	for (INT n = 0; n < 3000; n++)
	{
		std::string Text;
		const INT Len = 1 + n % 13;
		for (INT i = 0, v = n * 7919 + 17; i < Len; i++, v = v / CharCount + n * (i + 3))
			Text += Chars[v % CharCount];
		const FName Made(Text.c_str(), FNAME_Add);
		ASSERT_FALSE(Made.IsNone()) << n;
		EXPECT_EQ(FName(Text.c_str(), FNAME_Find), Made) << n;
		std::string Swapped = Text;
		for (char& C : Swapped)
			if ((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'))
				C = (char)(C ^ 0x20);
		EXPECT_EQ(FName(Swapped.c_str(), FNAME_Find), Made) << n;
	}
}

TEST_F(NameTest, AddingManyAtOnceGivesTheNamesOfOneByOne)
{
	// Enough new texts for the hash to double part way through a group,
	// repeats inside a group (in other case), numbered texts, the None
	// entry with a number, empty and missing texts and a text to be cut.
	std::vector<std::string> Owned;
	for (INT i = 0; i < 5000; i++)
	{
		Owned.push_back("Many" + std::to_string(i) + "x");
		if (i % 7 == 0)
			Owned.push_back("MANY" + std::to_string(i) + "X");
		if (i % 11 == 0)
			Owned.push_back("Numbered" + std::to_string(i + 1));
	}
	Owned.insert(Owned.begin() + 3, "None7");
	Owned.insert(Owned.begin() + 5, std::string(200, 'c'));
	Owned.insert(Owned.begin() + 9, "");
	std::vector<const TCHAR*> Texts;
	for (const std::string& Text : Owned)
		Texts.push_back(Text.c_str());
	Texts.insert(Texts.begin() + 20, nullptr);
	const INT Before = CountValidEntries();
	std::vector<FName> Made(Texts.size());
	FName::AddMany(Texts.data(), (INT)Texts.size(), Made.data());
	EXPECT_GT(FName::GetBucketCount(), NAME_HASH_MIN_BUCKETS);
	// 5,000 "ManyNx", "Numbered" and the long text are new.
	EXPECT_EQ(CountValidEntries(), Before + 5002);
	for (size_t i = 0; i < Texts.size(); i++)
		EXPECT_EQ(Made[i], FName(Texts[i], FNAME_Find)) << (Texts[i] ? Texts[i] : "(null)");
	EXPECT_EQ(Made[3].GetIndex(), 0);
	EXPECT_EQ(Made[3].GetNumber(), 7);
}

TEST_F(NameTest, FlagsGoThroughTheNameFlagMap)
{
	EXPECT_EQ(FName::ObjectToNameFlags(0x1000), 0x0008);
	EXPECT_EQ(FName::NameToObjectFlags(0x0100), 0x1000u);
	EXPECT_EQ(FName::NameToObjectFlags(0x0008), 0x1000u);
	EXPECT_EQ(FName::ObjectToNameFlags(0x2 | 0x10 | 0x400 | 0x1000 | 0x10000 | 0x20000 | 0x40000 | 0x4000000 | 0x8), 0x02FF);
	EXPECT_EQ(FName::ObjectToNameFlags(0x80000000u), 0);

	FName Plain("PlainName");
	EXPECT_EQ(Plain.GetFlags(), 0u);
	FName Native("NativeName", FNAME_Native);
	EXPECT_TRUE(Native.HasAnyFlags(NOF_Native));
	// Finding in native mode marks an existing entry.
	FName("PlainName", FNAME_Native);
	EXPECT_TRUE(Plain.HasAnyFlags(NOF_Native));

	FName Flagged = FName::FindOrAddWithFlags("Flagged", NOF_Suppress | NOF_Unreachable);
	EXPECT_EQ(FName::GetEntry(Flagged.GetIndex())->Flags, 0x0009);
	Flagged.ClearFlags(NOF_Unreachable);
	EXPECT_EQ(Flagged.GetFlags(), (DWORD)NOF_Suppress);
}

TEST_F(NameTest, TextRingWrapsOnlyAfterItsLimit)
{
	FName Name("Abcdefghijklmno"); // 15 characters: 16 bytes a rendering
	const TCHAR* First = Name.ToText();
	const TCHAR* Last = First;
	for (INT i = 1; i <= 120; i++)
		Last = Name.ToText();
	// The 121st rendering starts at 1920 and is still written there.
	EXPECT_EQ(Last - First, 1920);
	EXPECT_STREQ(Last, "Abcdefghijklmno");
	EXPECT_EQ(Name.ToText(), First);
	// The rendering that starts the ring anew leaves the last ones intact:
	// callers join a few renderings made one after the other.
	EXPECT_STREQ(Last, "Abcdefghijklmno");

	// The longest rendering fits wherever it starts.
	std::string Long(122, 'y');
	Long += "12345";
	FName LongName(Long.c_str());
	for (INT i = 0; i < 40; i++)
		EXPECT_EQ(std::string(LongName.ToText()), Long);
}

TEST_F(NameTest, EntriesSerialiseTextAndObjectFlags)
{
	TArray<BYTE> Bytes;
	FBufferWriter Writer(Bytes);
	FNameEntry Saved{(TCHAR*)"Hello", 0x0100, 0xFFFF};
	Writer << Saved;
	const BYTE Expected[] = {6, 'H', 'e', 'l', 'l', 'o', 0, 0x00, 0x10, 0x00, 0x00};
	ASSERT_EQ(Bytes.Num, (INT)sizeof(Expected));
	EXPECT_EQ(memcmp(Bytes.GetData(), Expected, sizeof(Expected)), 0);

	FBufferReader Reader(Bytes.GetData(), Bytes.Num);
	FNameEntry Loaded{nullptr, 0, 0xFFFF};
	Reader << Loaded;
	EXPECT_STREQ(Loaded.Text, "Hello");
	EXPECT_EQ(Loaded.Flags, 0x0008);
	SmallBlockPool.Free(Loaded.Text, 6);

	// A long text is cut to 63 characters, into the caller's own buffer
	// when one is given.
	TArray<BYTE> LongBytes;
	FBufferWriter LongWriter(LongBytes);
	std::string LongText(100, 'q');
	FNameEntry LongEntry{(TCHAR*)LongText.c_str(), 0, 0xFFFF};
	LongWriter << LongEntry;
	TCHAR Own[NAME_ENTRY_LOAD_SIZE];
	FNameEntry Into{Own, 0, 0xFFFF};
	FBufferReader LongReader(LongBytes.GetData(), LongBytes.Num);
	LongReader << Into;
	EXPECT_EQ(Into.Text, Own);
	EXPECT_EQ(std::string(Own), std::string(63, 'q'));

	// Cut-off bytes from outside give an empty text and the error flag.
	FBufferReader Short(Bytes.GetData(), 3);
	FNameEntry Broken{nullptr, 0, 0xFFFF};
	Short << Broken;
	EXPECT_TRUE(Short.IsError);
	ASSERT_NE(Broken.Text, nullptr);
	EXPECT_STREQ(Broken.Text, "");
	SmallBlockPool.Free(Broken.Text, 1);
}

TEST_F(NameTest, NamesStreamThroughTheArchiveNameOperation)
{
	struct FNameCounter : public FArchive
	{
		INT Calls = 0;
		FArchive& SerializeName(FName& Name) override
		{
			Calls++;
			Name = FName(NAME_Actor);
			return *this;
		}
	} Ar;
	FName Name;
	Ar << Name;
	EXPECT_EQ(Ar.Calls, 1);
	EXPECT_EQ(Name, FName(NAME_Actor));
}

TEST_F(NameTest, MemoryUsageCountsEntriesAndTexts)
{
	INT Base = FName::GetMemoryUsage();
	FName("Sized");
	EXPECT_EQ(FName::GetMemoryUsage(), Base + (INT)sizeof(FNameEntry) + 6);
}

TEST_F(NameTest, RestartRebuildsTheTable)
{
	FName("BeforeRestart");
	FName::StaticExit();
	EXPECT_FALSE(NamesInitialized);
	EXPECT_EQ(FName::GetMaxNames(), 0);
	// Before start-up no name is made; built-in texts are still known.
	EXPECT_TRUE(FName("Actor").IsNone());
	EXPECT_STREQ(FName(NAME_Warning).GetText(), "Warning");
	FName::StaticInit();
	EXPECT_TRUE(FName("BeforeRestart", FNAME_Find).IsNone());
	EXPECT_EQ(FName("Actor").GetIndex(), NAME_Actor);
	EXPECT_EQ(FName("AfterRestart").GetIndex(), 1203);
}

TEST_F(NameTest, AFullTableStopsTheProgram)
{
	EXPECT_EXIT(
		{
			dup2(2, 1);
			TCHAR Text[32];
			for (INT i = 0; i < 70000; i++)
			{
				snprintf(Text, sizeof(Text), "Full%dx", i);
				FName Name(Text);
			}
		},
		testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR), "Name table is full");
}

TEST_F(NameTest, ABucketOfAStoppedTableIsTheFirst)
{
	FName::StaticExit();
	EXPECT_EQ(FName::GetBucket("SomeLongerText"), 0u);
	EXPECT_EQ(FName::GetBucket("Other"), 0u);
	FName::StaticInit();
}
