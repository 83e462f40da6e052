/*
 * Checks the storage rules of the array types by watching Num, Max and the Data pointer: when a
 * block grows, when it shrinks and when it must not move. TArray keeps spare room, TCompactArray
 * fits its block exactly, and TPooledArray takes its blocks from a pool that hands them out again.
 * The interpolation helpers are checked at the end.
 */
#include "core/containers/Array.h"
#include "core/base/PoolAllocator.h"
#include "core/containers/String.h"

#include <gtest/gtest.h>
#include <cstring>

TEST(Array, LinearGrowth)
{
	TArray<INT> A;
	// A full array grows to the count it needs plus 8: 1 gives 9, the tenth element gives 18 and
	// the nineteenth 27.
	A.AddItem(1);
	EXPECT_EQ(A.Num, 1);
	EXPECT_EQ(A.Max, 9);
	for (INT i = 2; i <= 10; i++)
		A.AddItem(i);
	EXPECT_EQ(A.Max, 18);
	for (INT i = 11; i <= 19; i++)
		A.AddItem(i);
	EXPECT_EQ(A.Max, 27);

	TArray<INT> Full;
	Full.Add(9);
	void* Data = Full.Data;
	// Add returns the index of the first new element, so adding none returns Num and leaves the
	// block alone.
	EXPECT_EQ(Full.Add(0), 9);
	EXPECT_EQ(Full.Num, 9);
	EXPECT_EQ(Full.Data, Data);
}

// Reserving grows once to the exact count, keeps the elements, never
// shrinks, and leaves the +8 rule to take over past the reserved room.
TEST(Array, ReserveGrowsOnceAndKeepsTheGrowthRule)
{
	TArray<INT> A;
	A.AddItem(7);
	A.Reserve(100);
	EXPECT_EQ(A.Max, 100);
	EXPECT_EQ(A.Num, 1);
	EXPECT_EQ(A[0], 7);
	void* Data = A.Data;
	for (INT i = 1; i < 100; i++)
		A.AddItem(i);
	EXPECT_EQ(A.Data, Data);
	A.Reserve(50);
	EXPECT_EQ(A.Max, 100);
	// The element past the reserved room is number 101, and 101 + 8 = 109.
	A.AddItem(100);
	EXPECT_EQ(A.Max, 109);
	for (INT i = 1; i <= 100; i++)
		ASSERT_EQ(A[i], i);
}

TEST(Array, ShrinkRule)
{
	struct
	{
		// Max and Num set the state before Remove elements are taken from the front. A block that
		// shrinks is cut to the exact count left, without the 8 spare places.
		INT ElementSize, Max, Num, Remove, MaxAfter;
	} Cases[] = {
		{4, 18, 10, 1, 18},             // slack 9 is not above 64
		{4, 100, 100, 90, 10},          // 3N < 2Max and slack 90 > 64
		{4, 100, 100, 30, 100},         // 3 * 70 >= 200
		{8, 10000, 10000, 3000, 7000},  // 3000 * 8 >= 16384 spare bytes
		{4, 10000, 10000, 3000, 10000}, // 12000 spare bytes: not enough
		{4, 50, 5, 5, 0},               // empty: released whatever Max was
	};
	for (auto C : Cases)
	{
		// Both array types share this base, so one check below serves both element sizes.
		FArray* Arr;
		TArray<INT> I4;
		TArray<QWORD> I8;
		if (C.ElementSize == 4)
		{
			// Empty sets Max to the exact number and Num fits into it, so Add does not grow the
			// block and the case starts with the Max it names.
			I4.Empty(C.Max);
			I4.Add(C.Num);
			I4.Remove(0, C.Remove);
			Arr = &I4;
		}
		else
		{
			I8.Empty(C.Max);
			I8.Add(C.Num);
			I8.Remove(0, C.Remove);
			Arr = &I8;
		}
		EXPECT_EQ(Arr->Max, C.MaxAfter) << C.ElementSize << " " << C.Max << " " << C.Num << " " << C.Remove;
		if (C.MaxAfter == 0)
		{
			EXPECT_EQ(Arr->Data, nullptr);
		}
	}

	TArray<INT> A;
	A.Add(5);
	void* Data = A.Data;
	// Removing nothing must not touch the block, even with 5 of 13 places in use.
	A.Remove(2, 0);
	EXPECT_EQ(A.Num, 5);
	EXPECT_EQ(A.Max, 13);
	EXPECT_EQ(A.Data, Data);
}

TEST(Array, InsertRemoveAndZeroed)
{
	TArray<INT> A;
	for (INT i = 0; i < 5; i++)
		A.AddItem(i);
	A.Insert(2, 2);
	A[2] = 100;
	A[3] = 101;
	INT Expected[] = {0, 1, 100, 101, 2, 3, 4};
	ASSERT_EQ(A.Num, 7);
	for (INT i = 0; i < 7; i++)
		EXPECT_EQ(A[i], Expected[i]);
	// Takes out 1, 100 and 101, which leaves 0, 2, 3, 4.
	A.Remove(1, 3);
	EXPECT_EQ(A[1], 2);

	// Stale bytes beyond Num do not leak into zeroed elements.
	TArray<INT> Z;
	Z.Add(8);
	for (INT i = 0; i < 8; i++)
		Z[i] = -1;
	Z.Remove(4, 4);
	// The block was kept, so places 4 to 7 still hold -1 when AddZeroed hands them out.
	EXPECT_EQ(Z.Max, 16);
	INT First = Z.AddZeroed(4);
	EXPECT_EQ(First, 4);
	for (INT i = 4; i < 8; i++)
		EXPECT_EQ(Z[i], 0);
}

TEST(Array, CopiesAreDeepAndExact)
{
	TArray<FString> A;
	A.AddItem(FString("one"));
	A.AddItem(FString("two"));
	TArray<FString> B(A);
	// A copy gets no spare room, whatever the source has.
	EXPECT_EQ(B.Max, 2);
	EXPECT_NE(B[0].Data, A[0].Data);
	A[0] = "changed";
	EXPECT_STREQ(*B[0], "one");
	A.Empty();
	EXPECT_EQ(A.Data, nullptr);
	EXPECT_EQ(A.Max, 0);
	A.Empty(5);
	EXPECT_EQ(A.Max, 5);
}

TEST(CompactArray, StorageIsAlwaysExact)
{
	TCompactArray<INT> C;
	for (INT i = 0; i < 5; i++)
		*C.AddNew() = i;
	EXPECT_EQ(C.Num, 5);
	void* Data = C.Data;
	C.Remove(1, 0);
	EXPECT_EQ(C.Data, Data);
	// 0, 1, 2, 3, 4 becomes 0, 3, 4.
	C.Remove(1, 2);
	ASSERT_EQ(C.Num, 3);
	EXPECT_EQ(C[1], 3);
	TCompactArray<INT> D;
	D = C;
	EXPECT_EQ(D.Num, 3);
	EXPECT_EQ(D[2], 4);
	C.Remove(0, 3);
	EXPECT_EQ(C.Data, nullptr);
}

TEST(PooledArray, GrowsOneElementAtATimeInStringPool)
{
	TPooledArray<INT> P;
	// The array outgrows its block repeatedly; the checks on the first and last element show that
	// the contents move along.
	for (INT i = 0; i < 70; i++)
		*P.AddNew() = i * 3;
	EXPECT_EQ(P.Num, 70);
	EXPECT_EQ(P[69], 207);
	EXPECT_EQ(P[0], 0);
	P.Empty();
	EXPECT_EQ(P.Num, 0);
	EXPECT_EQ(P.Data, nullptr);
	// The block of the emptied array went back with its size: a 4-byte
	// array's block is reused by the next one-element array.
	void* One = (*P.AddNew() = 1, P.Data);
	P.Empty();
	TPooledArray<INT> Q;
	Q.AddNew();
	EXPECT_EQ(Q.Data, One);
}

TEST(Lerp, IntegerAndByteForms)
{
	EXPECT_EQ(Lerp<INT>(0, 10, 0.55f), 5);
	// The result is cut towards zero: -5.5 gives -5.
	EXPECT_EQ(Lerp<INT>(0, -10, 0.55f), -5);
	// 250 + 5 * 2 = 260, which wraps to 4 in a byte; there is no clamping.
	EXPECT_EQ(Lerp<BYTE>(250, 255, 2.0f), 4);
	EXPECT_FLOAT_EQ(Lerp<FLOAT>(1.f, 3.f, 0.25f), 1.5f);
	EXPECT_FLOAT_EQ(FloatLerp(1.f, 3.f, 0.25f), 1.5f);
	EXPECT_EQ(Lerp<INT>(0, 10, __builtin_nanf("")), 0);
}
