/*
 * Writes package summaries, export entries and name values into a byte array and reads them back,
 * checking both the bytes and the fields. Well-formed input is built either by the structure's own
 * writer or word by word, when an older layout is wanted. Damaged input must leave IsError set on
 * the reader and the affected fields at harmless values. SetUp starts the object system before
 * each test.
 */
#include "core/serialize/MemoryArchive.h"
#include "core/package/PackageFormat.h"
#include "tests/support/ObjectFixture.h"

#include <gtest/gtest.h>
#include <cstring>

namespace
{
	struct PackageFormat : public testing::Test
	{
		void SetUp() override { StartObjectSystem(); }
	};

}

TEST_F(PackageFormat, SummaryRoundTripsWithGenerations)
{
	PackageSummary Out;
	Out.Tag = (INT)PACKAGE_FILE_TAG;
	Out.FileVersion = 0x0018008A;
	Out.PackageFlags = 0x9;
	Out.NameCount = 3;
	Out.NameOffset = 100;
	Out.ExportCount = 2;
	Out.ExportOffset = 300;
	Out.ImportCount = 1;
	Out.ImportOffset = 200;
	Out.Guid = FGuid(1, 2, 3, 4);
	new (Out.Generations.AddNew()) GenerationEntry{5, 6};
	new (Out.Generations.AddNew()) GenerationEntry{2, 3};
	TArray<BYTE> Bytes;
	FBufferWriter Writer(Bytes);
	Writer << Out;
	// Nine words (36 bytes), the guid (16) and the generation count (4) make 56; two generations
	// of two words add 16.
	EXPECT_EQ(Bytes.Num, 56 + 16);
	// Words are stored low byte first. 0x0018008A keeps the package version in its low half (0x8A
	// = 138) and the licensee version in its high half (0x18 = 24).
	EXPECT_EQ(memcmp(Bytes.GetData(), "\xC1\x83\x2A\x9E\x8A\x00\x18\x00", 8), 0);

	FBufferReader Reader(Bytes.GetData(), Bytes.Num);
	PackageSummary In;
	Reader << In;
	EXPECT_FALSE(Reader.IsError);
	EXPECT_EQ(In.GetPackageVersion(), 138);
	EXPECT_EQ(In.GetLicenseeVersion(), 24);
	EXPECT_EQ(In.Guid, FGuid(1, 2, 3, 4));
	ASSERT_EQ(In.Generations.Num, 2);
	EXPECT_EQ(In.Generations[1].ExportCount, 2);
	EXPECT_EQ(In.Generations[1].NameCount, 3);
	EXPECT_EQ(In.ImportOffset, 200);
}

TEST_F(PackageFormat, HeritageLayoutTakesTheLastGuid)
{
	TArray<BYTE> Bytes;
	FBufferWriter Writer(Bytes);
	INT Tag = (INT)PACKAGE_FILE_TAG, Version = 67, Flags = 0, NameCount = 4, NameOffset = 0, ExportCount = 7, ExportOffset = 0,
		ImportCount = 0, ImportOffset = 0, HeritageCount = 3, HeritageOffset = 60;
	// Version 67 has a heritage count and offset where version 68 and later have a guid and
	// generations. These eleven words end at byte 44, so zeros fill the gap up to HeritageOffset
	// 60.
	Writer << Tag << Version << Flags << NameCount << NameOffset << ExportCount << ExportOffset << ImportCount << ImportOffset
		   << HeritageCount << HeritageOffset;
	while (Writer.Tell() < 60)
	{
		BYTE Zero = 0;
		Writer << Zero;
	}
	for (DWORD i = 1; i <= 3; i++)
	{
		FGuid G(i, i, i, i);
		Writer << G;
	}
	FBufferReader Reader(Bytes.GetData(), Bytes.Num);
	PackageSummary In;
	Reader << In;
	EXPECT_FALSE(Reader.IsError);
	EXPECT_EQ(In.Guid, FGuid(3, 3, 3, 3));
	EXPECT_EQ(Reader.Tell(), 44) << "the position after the summary is after the heritage offset word";
	// This layout stores no generations, so the reader makes one from the summary's own export and
	// name counts.
	ASSERT_EQ(In.Generations.Num, 1);
	EXPECT_EQ(In.Generations[0].ExportCount, 7);
	EXPECT_EQ(In.Generations[0].NameCount, 4);
}

TEST_F(PackageFormat, SummaryCountsThatDoNotFitAreRefused)
{
	// The large values also catch checks done in 32 bits: 0x10000000 generations of 8 bytes, or
	// offset 0x7FFFFFF0 plus a 16-byte guid, both come to 0x80000000, which is negative as an INT.
	struct
	{
		INT Version;
		INT Count;
		INT Offset;
	} Cases[] = {
		{138, 0x10000000, 0}, // generation count past the end
		{138, -1, 0},         // negative generation count
		{67, 5, 40},          // heritage list past the end
		{67, 1, 0x7FFFFFF0},  // heritage offset outside the file
		{67, -3, 40},         // negative heritage count
	};
	for (auto& C : Cases)
	{
		SCOPED_TRACE(C.Version);
		TArray<BYTE> Bytes;
		FBufferWriter Writer(Bytes);
		INT Words[9] = {(INT)PACKAGE_FILE_TAG, C.Version, 0, 0, 0, 0, 0, 0, 0};
		for (INT& W : Words)
			Writer << W;
		if (C.Version >= 68)
		{
			FGuid G;
			Writer << G << C.Count;
		}
		else
		{
			Writer << C.Count << C.Offset;
		}
		FBufferReader Reader(Bytes.GetData(), Bytes.Num);
		PackageSummary In;
		Reader << In;
		EXPECT_TRUE(Reader.IsError);
		EXPECT_EQ(In.Generations.Num, 0);
	}
}

TEST_F(PackageFormat, ExportEntryWithoutDataHasNoOffset)
{
	ExportEntry Out;
	Out.ClassIndex = -3;
	Out.SuperIndex = 0;
	Out.PackageIndex = 2;
	Out.ObjectFlags = 0x4;
	Out.SerialSize = 0;
	Out.SerialOffset = 1234;
	TArray<BYTE> Bytes;
	FBufferWriter Writer(Bytes);
	Writer << Out;
	// Class, super (compact), outer (4), name (nothing through a plain
	// archive), flags (4), size (compact).
	EXPECT_EQ(Bytes.Num, 1 + 1 + 4 + 4 + 1);

	Out.SerialSize = 70;
	Bytes.Empty();
	FBufferWriter Writer2(Bytes);
	Writer2 << Out;
	// A size other than 0 brings the offset with it; 70 and 1234 take two compact bytes each.
	EXPECT_EQ(Bytes.Num, 1 + 1 + 4 + 4 + 2 + 2);
	FBufferReader Reader(Bytes.GetData(), Bytes.Num);
	ExportEntry In;
	Reader << In;
	EXPECT_FALSE(Reader.IsError);
	EXPECT_EQ(In.ClassIndex, -3);
	EXPECT_EQ(In.PackageIndex, 2);
	EXPECT_EQ(In.SerialSize, 70);
	EXPECT_EQ(In.SerialOffset, 1234);
	// HashNext takes no bytes in the entry, so reading leaves it unlinked.
	EXPECT_EQ(In.HashNext, INDEX_NONE);
}

TEST_F(PackageFormat, ReferencesPastSixteenBitsAreRefused)
{
	TArray<BYTE> Bytes;
	FBufferWriter Writer(Bytes);
	// Cut to a signed 16-bit field, 40000 would become -25536, a negative and so an import
	// reference.
	INT Class = 40000, Super = 0, Outer = 0, Size = 0;
	DWORD Flags = 0;
	Writer << AR_INDEX(Class) << AR_INDEX(Super) << Outer << Flags << AR_INDEX(Size);
	FBufferReader Reader(Bytes.GetData(), Bytes.Num);
	ExportEntry In;
	Reader << In;
	EXPECT_TRUE(Reader.IsError);
	EXPECT_EQ(In.ClassIndex, 0) << "never truncated to another reference";
}

TEST_F(PackageFormat, NameValuesRoundTripAndRejectDeadIndices)
{
	FName Marker("Marker12", FNAME_Add);
	FName Back;
	EXPECT_TRUE(NameFromValue(NameToValue(Marker), Back));
	EXPECT_EQ(Back, Marker);
	// The number behind the text goes in the high half of the value.
	EXPECT_EQ(NameToValue(Marker) >> 16, 12u);
	EXPECT_TRUE(NameFromValue(0, Back));
	EXPECT_TRUE(Back.IsNone());
	EXPECT_FALSE(NameFromValue(0xFFFE, Back));
	EXPECT_TRUE(Back.IsNone());
}
