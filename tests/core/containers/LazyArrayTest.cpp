// Lazy byte arrays: the stored form (end position, count, bytes), bytes
// left in the archive until loaded, released and loaded again, read where
// they stand under the inline flag, and a damaged end position refused.
#include "core/base/CoreGlobals.h"
#include "core/containers/LazyArray.h"
#include "core/serialize/MemoryArchive.h"

#include <gtest/gtest.h>

namespace
{
	// A reader that keeps lazy arrays as a package loader does.
	class FLazyKeepingReader : public FBufferReader
	{
	public:
		using FBufferReader::FBufferReader;
		void AttachLazyArray(FLazyArrayBase* Lazy) override
		{
			Lazy->SavedAr = this;
			Lazy->SavedPos = Tell();
			Attached++;
		}
		void DetachLazyArray(FLazyArrayBase* Lazy) override
		{
			(void)Lazy;
			Detached++;
		}
		INT Attached = 0;
		INT Detached = 0;
	};

	TArray<BYTE> LazyArrayFile(INT Count, INT Trailer)
	{
		TArray<BYTE> Bytes;
		FBufferWriter Writer(Bytes);
		TLazyArray Lazy;
		for (INT i = 0; i < Count; i++)
			Lazy.AddItem((BYTE)(i * 3));
		Writer << Lazy << Trailer;
		return Bytes;
	}
}

TEST(LazyArray, StoredWithItsEndPositionAndLoadedWhenAsked)
{
	const TArray<BYTE> File = LazyArrayFile(40, 0x5151);
	INT End = 0;
	memcpy(&End, File.GetData(), 4);
	EXPECT_EQ(End, 4 + 1 + 40) << "the position just past the array";

	DeferLazyLoads = 1;
	{
		FLazyKeepingReader Reader(File.GetData(), File.Num);
		TLazyArray Lazy;
		INT Trailer = 0;
		Reader << Lazy << Trailer;
		EXPECT_EQ(Trailer, 0x5151) << "the reader goes on past the array";
		EXPECT_EQ(Lazy.Num, 0);
		EXPECT_EQ(Lazy.SavedPos, 4) << "waiting at its count";
		Lazy.Load();
		ASSERT_EQ(Lazy.Num, 40);
		EXPECT_EQ(Lazy[39], 39 * 3);
		EXPECT_EQ(Lazy.SavedPos, -4);
		EXPECT_EQ(Reader.Tell(), File.Num) << "the reader is put back";
		Lazy.Load(); // already loaded: nothing
		EXPECT_EQ(Lazy.Num, 40);

		Lazy.Unload();
		EXPECT_EQ(Lazy.Num, 0);
		EXPECT_EQ(Lazy.SavedPos, 4);
		Lazy.Load();
		EXPECT_EQ(Lazy.Num, 40) << "released bytes are read again";
	}
	DeferLazyLoads = 0;
	{
		FLazyKeepingReader Reader(File.GetData(), File.Num);
		TLazyArray Lazy;
		Reader << Lazy;
		EXPECT_EQ(Lazy.Num, 40) << "loaded right after attaching";
		EXPECT_TRUE(Lazy.IsLoadedFromArchive());
	}
}

TEST(LazyArray, ReadInlineUnderTheFlagAndInMemoryArraysAreNeverReleased)
{
	const TArray<BYTE> File = LazyArrayFile(9, 7);
	GSerializeFlags |= SERIALIZE_InlineLoad;
	FLazyKeepingReader Reader(File.GetData(), File.Num);
	TLazyArray Lazy;
	Reader << Lazy;
	GSerializeFlags &= ~SERIALIZE_InlineLoad;
	EXPECT_EQ(Reader.Attached, 0);
	EXPECT_EQ(Lazy.Num, 9);
	EXPECT_EQ(Lazy.SavedPos, 0);
	Lazy.Unload();
	EXPECT_EQ(Lazy.Num, 9) << "bytes that live only in memory stay";

	// An archive that keeps no lazy arrays gets the bytes at once.
	FBufferReader Plain(File.GetData(), File.Num);
	TLazyArray Direct;
	Plain << Direct;
	EXPECT_EQ(Direct.Num, 9);
}

TEST(LazyArray, AnEndPositionOutsideTheArchiveFailsTheRead)
{
	for (INT BadEnd : {-5, 1000})
	{
		TArray<BYTE> File = LazyArrayFile(6, 0);
		memcpy(File.GetData(), &BadEnd, 4);
		FLazyKeepingReader Reader(File.GetData(), File.Num);
		TLazyArray Lazy;
		Reader << Lazy;
		EXPECT_TRUE(Reader.IsError) << BadEnd;
		EXPECT_EQ(Lazy.Num, 0) << BadEnd;
	}
}

TEST(LazyArray, AnEndPositionBackOverTheArrayFailsTheRead)
{
	// The array of 6 bytes starts at 4 (after its end position) and its
	// bytes end at 11. An end position before the start would have the
	// reader go back over what it read; so would one inside the bytes when
	// they were read where they stand.
	struct FCase
	{
		INT End;
		bool Inline;
	} const Cases[] = {{0, false}, {3, false}, {0, true}, {3, true}, {8, true}};
	for (const FCase& C : Cases)
	{
		TArray<BYTE> File = LazyArrayFile(6, 0);
		memcpy(File.GetData(), &C.End, 4);
		DeferLazyLoads = 1;
		if (C.Inline)
			GSerializeFlags |= SERIALIZE_InlineLoad;
		FLazyKeepingReader Reader(File.GetData(), File.Num);
		TLazyArray Lazy;
		Reader << Lazy;
		GSerializeFlags &= ~SERIALIZE_InlineLoad;
		DeferLazyLoads = 0;
		EXPECT_TRUE(Reader.IsError) << C.End << (C.Inline ? " inline" : " attached");
		EXPECT_EQ(Lazy.Num, 0) << C.End;
	}
	// The true end, and an end past other data that follows, are taken.
	for (INT End : {11, 15})
	{
		TArray<BYTE> File = LazyArrayFile(6, 0);
		memcpy(File.GetData(), &End, 4);
		FLazyKeepingReader Reader(File.GetData(), File.Num);
		TLazyArray Lazy;
		Reader << Lazy;
		EXPECT_FALSE(Reader.IsError) << End;
		EXPECT_EQ(Reader.Tell(), End);
	}
}
