/*
 * Checks the element counts, capacities and block addresses of FString, then the same for
 * FSlotBuffer. Num counts the terminator, so "ab" has Num 3, while an empty string holds no block
 * and has Num 0. Many tests compare Data before and after a step, because an unchanged pointer
 * proves that nothing was reallocated. Slot buffers share storage by slot number, so a slot must
 * be released before a later buffer can take it.
 */
#include "core/containers/SlotBuffer.h"
#include "core/containers/String.h"

#include <gtest/gtest.h>

TEST(String, EmptyStringsHoldNothing)
{
	FString Empty;
	FString FromEmpty("");
	FString FromNull((const TCHAR*)nullptr);
	for (FString* S : {&Empty, &FromEmpty, &FromNull})
	{
		EXPECT_EQ(S->Num, 0);
		EXPECT_EQ(S->Max, 0);
		EXPECT_EQ(S->Data, nullptr);
		EXPECT_STREQ(**S, "");
	}
	EXPECT_EQ(FString::Printf("%s", "").Num, 0);
	EXPECT_EQ(FString::FromChar(0).Num, 0);
	FString C = FString::FromChar('x');
	EXPECT_EQ(C.Num, 2);
	EXPECT_EQ(C.Max, 2);
}

TEST(String, AppendSizes)
{
	FString S;
	TCHAR* Before = S.Data;
	S += "";
	EXPECT_EQ(S.Data, Before);
	EXPECT_EQ(S.Num, 0);
	S += "ab";
	EXPECT_EQ(S.Num, 3);
	// The append leaves 8 spare elements: Num 3 gives Max 11, and below Num 4 gives Max 12.
	// Strings made directly from text get an exact block instead.
	EXPECT_EQ(S.Max, 11);
	TCHAR* Block = S.Data;
	S += "c";
	EXPECT_EQ(S.Num, 4);
	EXPECT_EQ(S.Data, Block) << "no new block within the slack";
	EXPECT_STREQ(*S, "abc");

	FString T("ab");
	EXPECT_EQ(T.Num, 3);
	EXPECT_EQ(T.Max, 3);
	T += "c";
	EXPECT_EQ(T.Num, 4);
	EXPECT_EQ(T.Max, 12);
	EXPECT_STREQ(*T, "abc");
	TCHAR* TBlock = T.Data;
	T += "";
	EXPECT_EQ(T.Data, TBlock);
	EXPECT_EQ(T.Max, 12);
}

TEST(String, SelfAppendAndSelfAssign)
{
	FString S("abc");
	S += *S; // needs a new block
	EXPECT_STREQ(*S, "abcabc");
	S += *S; // new block again
	EXPECT_STREQ(*S, "abcabcabcabc");
	FString Slack;
	Slack += "xy"; // Max 11: the next append fits in place
	Slack += *Slack;
	EXPECT_STREQ(*Slack, "xyxy");
	// The copy overwrites the old terminator, which also ends the source "yxy", so the source
	// length has to be fixed before any byte moves.
	Slack += *Slack + 1; // own text from its middle, in place
	EXPECT_STREQ(*Slack, "xyxyyxy");
	S += S;
	EXPECT_EQ(S.Len(), 24);

	TCHAR* Data = S.Data;
	S = S;
	S = *S;
	EXPECT_EQ(S.Data, Data);
	EXPECT_EQ(S.Len(), 24);
	// S is "abc" eight times, so offset 20 leaves the last four characters, "cabc". The source
	// lies inside the block being replaced.
	S = *S + 20; // its own tail
	EXPECT_STREQ(*S, "cabc");
}

TEST(String, PathJoinPrintfAndCompare)
{
	EXPECT_STREQ(*(FString() * "a"), "a");
	EXPECT_STREQ(*(FString("dir") * "a"), "dir/a");
	EXPECT_STREQ(*(FString("dir/") * "a"), "dir/a");

	FString P = FString::Printf("%d-%s", 42, "x");
	EXPECT_STREQ(*P, "42-x");
	EXPECT_EQ(P.Max, 5);
	std::string Long(5000, 'q');
	FString Cut = FString::Printf("%s", Long.c_str());
	EXPECT_EQ(Cut.Len(), 4095);

	EXPECT_TRUE(FString("Menu") == FString("MENU"));
	EXPECT_TRUE(FString("Menu") == "mEnU");
	EXPECT_FALSE(FString("Menu") == "Men");

	FString Copy(P);
	EXPECT_NE(Copy.Data, P.Data);
	EXPECT_EQ(Copy.Max, P.Num);
	FString Assigned;
	Assigned = P;
	EXPECT_STREQ(*Assigned, "42-x");
}

TEST(String, LargeStringsLiveOutsideThePool)
{
	FString S;
	for (INT i = 0; i < 200; i++)
		S += "0123456789";
	EXPECT_EQ(S.Len(), 2000);
	FString Copy(S);
	EXPECT_EQ(Copy.Len(), 2000);
	// Assigning short text does not keep the large block: Max becomes 5 characters plus the
	// terminator.
	Copy = "short";
	EXPECT_EQ(Copy.Max, 6);
}

TEST(String, StringArrays)
{
	TArray<FString> A;
	for (INT i = 0; i < 12; i++)
		A.AddItem(FString::Printf("s%d", i));
	TArray<FString> B;
	B.AddItem(FString("old"));
	B = A;
	EXPECT_EQ(B.Num, 12);
	EXPECT_EQ(B.Max, 12);
	EXPECT_STREQ(*B[11], "s11");
	// Removing three items from index 2 drops s2 to s4, so s5 moves down to index 2.
	B.Remove(2, 3);
	EXPECT_EQ(B.Num, 9);
	EXPECT_STREQ(*B[2], "s5");
	B = B;
	EXPECT_EQ(B.Num, 9);
}

TEST(SlotBuffer, SlotAndHeapBuffers)
{
	{
		FSlotBuffer Slot(100, 3);
		EXPECT_EQ(Slot.Slot, 3);
		EXPECT_EQ(Slot.Max, 4095);
		EXPECT_EQ(Slot.Num, 100);
		EXPECT_TRUE(FSlotBuffer::SlotInUse(3));
		EXPECT_EQ(Slot.Data, FSlotBuffer::SlotStorage(3));
		Slot.Empty(0);
		EXPECT_EQ(Slot.Max, 4095);
		EXPECT_EQ(Slot.Add(10), 0);
		EXPECT_EQ(Slot.Max, 4095);
		Slot.Data[0] = 7;

		// A copy never shares the slot: it gets Slot 0, which marks a heap buffer, with room for
		// just the 10 bytes in use.
		FSlotBuffer Copy(Slot);
		EXPECT_EQ(Copy.Slot, 0);
		EXPECT_EQ(Copy.Max, 10);
		EXPECT_EQ(Copy.Data[0], 7);
	}
	EXPECT_FALSE(FSlotBuffer::SlotInUse(3));
	FSlotBuffer Again(0, 3);
	EXPECT_EQ(Again.Data, FSlotBuffer::SlotStorage(3));

	// Growing past the slot moves the bytes to the heap, never past the slot.
	Again.Add(4000);
	Again.Data[3999] = 9;
	// 4000 + 200 exceeds the slot's 4095 bytes, so the buffer moves to the heap and gives slot 3
	// back.
	Again.Add(200);
	EXPECT_EQ(Again.Slot, 0);
	EXPECT_FALSE(FSlotBuffer::SlotInUse(3));
	EXPECT_EQ(Again.Data[3999], 9);
	EXPECT_EQ(Again.Num, 4200);

	FSlotBuffer Heap(16, 0);
	EXPECT_EQ(Heap.Add(1), 16);
	EXPECT_EQ(Heap.Max, 33);
	FSlotBuffer Small(1, 4);
	// Assigning 4200 bytes to a buffer in slot 4 likewise ends on the heap and frees the slot.
	Small = Again;
	EXPECT_EQ(Small.Slot, 0);
	EXPECT_EQ(Small.Num, 4200);
	EXPECT_EQ(Small.Data[3999], 9);
	EXPECT_FALSE(FSlotBuffer::SlotInUse(4));
}
