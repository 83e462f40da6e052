#include "core/serialize/ByteArrayReader.h"
#include "core/serialize/Codec.h"
#include "core/serialize/MemoryArchive.h"
#include "devkit/serialize/VectorArchive.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

typedef std::vector<BYTE> FBytes;

namespace
{
	// Results are collected in host memory (FVectorWriter), so that large ones
	// do not crowd the engine heap.
	struct FResult
	{
		bool Ok;
		bool Error;
		FBytes Bytes;
	};

	FResult RunCodec(FCodec& Codec, const FBytes& Input, bool Encoding)
	{
		FResult R;
		FBufferReader Reader(Input.data(), (INT)Input.size());
		FVectorWriter Writer(R.Bytes);
		R.Ok = Encoding ? Codec.Encode(Reader, Writer) : Codec.Decode(Reader, Writer);
		R.Error = Writer.IsError || Reader.IsError;
		return R;
	}

	FBytes Encode(FCodec& Codec, const FBytes& Input)
	{
		FResult R = RunCodec(Codec, Input, true);
		EXPECT_FALSE(R.Ok); // encoders answer false
		EXPECT_FALSE(R.Error);
		return R.Bytes;
	}

	FBytes Decode(FCodec& Codec, const FBytes& Input)
	{
		FResult R = RunCodec(Codec, Input, false);
		EXPECT_TRUE(R.Ok);
		EXPECT_FALSE(R.Error);
		return R.Bytes;
	}

	// True when decoding fails cleanly: false answer and the output marked.
	bool DecodeFails(FCodec& Codec, const FBytes& Input)
	{
		FResult R = RunCodec(Codec, Input, false);
		return !R.Ok && R.Error;
	}

	FBytes Repeat(BYTE B, INT Count) { return FBytes((size_t)Count, B); }

	FBytes Concat(std::initializer_list<FBytes> Parts)
	{
		FBytes All;
		for (const FBytes& P : Parts)
			All.insert(All.end(), P.begin(), P.end());
		return All;
	}

	FBytes Number(DWORD V) { return {(BYTE)V, (BYTE)(V >> 8), (BYTE)(V >> 16), (BYTE)(V >> 24)}; }

	FBytes RandomBytes(size_t Count, DWORD Seed, INT Alphabet = 256)
	{
		std::mt19937 Rng(Seed);
		FBytes B(Count);
		for (BYTE& X : B)
			X = (BYTE)(Rng() % (DWORD)Alphabet);
		return B;
	}

	FBytes Periodic(size_t Count, size_t Period, DWORD Seed)
	{
		FBytes Pattern = RandomBytes(Period, Seed);
		FBytes B(Count);
		for (size_t i = 0; i < Count; i++)
			B[i] = Pattern[i % Period];
		return B;
	}

	struct FLimitScope
	{
		INT Saved = CodecDecodeLimit;
		explicit FLimitScope(INT Limit) { CodecDecodeLimit = Limit; }
		~FLimitScope() { CodecDecodeLimit = Saved; }
	};

	// The block transform as first written: the position table sorted with
	// qsort under the byte comparison, one block at a time.
	const BYTE* RefBlock;
	INT RefLength;
	int RefCompare(const void* PA, const void* PB)
	{
		INT A = *(const INT*)PA, B = *(const INT*)PB;
		INT Len = RefLength - std::max(A, B);
		for (INT i = 0; i < Len; i++)
			if (RefBlock[A + i] != RefBlock[B + i])
				return (INT)RefBlock[A + i] - (INT)RefBlock[B + i];
		return A - B;
	}

	FBytes ReferenceBlockSort(const FBytes& Input)
	{
		FBytes Out;
		for (size_t At = 0; At < Input.size(); At += BlockSortMaxBlock)
		{
			INT N = (INT)std::min<size_t>(Input.size() - At, BlockSortMaxBlock);
			std::vector<INT> Table(N + 1);
			for (INT i = 0; i <= N; i++)
				Table[i] = i;
			RefBlock = Input.data() + At;
			RefLength = N;
			qsort(Table.data(), Table.size(), sizeof(INT), RefCompare);
			INT First = (INT)(std::find(Table.begin(), Table.end(), 1) - Table.begin());
			INT Last = (INT)(std::find(Table.begin(), Table.end(), 0) - Table.begin());
			Out = Concat({Out, Number(N), Number(First), Number(Last)});
			for (INT P : Table)
				Out.push_back(RefBlock[P > 0 ? P - 1 : 0]);
		}
		return Out;
	}

	// The Huffman encoder as first written: codes grown by putting a bit in
	// front of every node under each merged child.
	struct FRefNode
	{
		INT Value, Count;
		FRefNode* Child[2] = {nullptr, nullptr};
		std::vector<BYTE> Code;
	};

	void Prepend(FRefNode* N, BYTE Bit)
	{
		N->Code.insert(N->Code.begin(), Bit);
		for (FRefNode* C : N->Child)
			if (C)
				Prepend(C, Bit);
	}

	void RefWriteTree(FRefNode* N, std::vector<BYTE>& Bits)
	{
		if (N->Child[0])
		{
			Bits.push_back(1);
			RefWriteTree(N->Child[0], Bits);
			RefWriteTree(N->Child[1], Bits);
		}
		else
		{
			Bits.push_back(0);
			for (INT b = 0; b < 8; b++)
				Bits.push_back((BYTE)((N->Value >> b) & 1));
		}
	}

	FBytes ReferenceHuffman(const FBytes& Input)
	{
		std::vector<FRefNode> Store(511);
		INT Used = 0;
		std::vector<FRefNode*> List;
		for (INT v = 0; v < 256; v++)
		{
			FRefNode* N = &Store[Used++];
			N->Value = v;
			N->Count = (INT)std::count(Input.begin(), Input.end(), (BYTE)v);
			List.push_back(N);
		}
		while (List.size() > 1 && List.back()->Count == 0)
			List.pop_back();
		while (List.size() > 1)
		{
			FRefNode* N = &Store[Used++];
			N->Value = -1;
			N->Child[0] = List.back();
			List.pop_back();
			N->Child[1] = List.back();
			List.pop_back();
			Prepend(N->Child[0], 0);
			Prepend(N->Child[1], 1);
			N->Count = N->Child[0]->Count + N->Child[1]->Count;
			size_t At = 0;
			while (At < List.size() && List[At]->Count >= N->Count)
				At++;
			List.insert(List.begin() + At, N);
		}
		std::vector<BYTE> Bits;
		RefWriteTree(List[0], Bits);
		for (BYTE B : Input)
			for (INT v = 0; v < Used; v++)
				if (Store[v].Value == B && !Store[v].Child[0])
				{
					Bits.insert(Bits.end(), Store[v].Code.begin(), Store[v].Code.end());
					break;
				}
		FBytes Out = Number((DWORD)Input.size());
		Out.resize(Out.size() + (Bits.size() + 7) / 8);
		for (size_t i = 0; i < Bits.size(); i++)
			if (Bits[i])
				Out[4 + i / 8] |= (BYTE)(1u << (i % 8));
		return Out;
	}
} // namespace

TEST(RunLengthCodec, RunsEncodeAsFiveBytesAndACount)
{
	struct FCase
	{
		FBytes In, Out;
	};
	const FCase Cases[] = {
		{Repeat(7, 6), Concat({Repeat(7, 5), {6}})},
		{Repeat(7, 5), Concat({Repeat(7, 5), {5}})},
		{Repeat(7, 4), Repeat(7, 4)},
		{Repeat(7, 300), Concat({Repeat(7, 5), {255}, Repeat(7, 5), {45}})},
		{Repeat(7, 256), Concat({Repeat(7, 5), {255}, {7}})},
		// Leading zero bytes join the first run.
		{Concat({Repeat(0, 6), {1}}), Concat({Repeat(0, 5), {6}, {1}})},
		{{1, 2, 2}, {1, 2, 2}},
		{{}, {}},
	};
	for (const FCase& C : Cases)
	{
		FRunLengthCodec Codec;
		EXPECT_EQ(Encode(Codec, C.In), C.Out);
		EXPECT_EQ(Decode(Codec, C.Out), C.In);
	}
}

TEST(RunLengthCodec, MalformedRunsAreRefused)
{
	FRunLengthCodec Codec;
	EXPECT_TRUE(DecodeFails(Codec, Repeat(7, 5)));                // count missing
	EXPECT_TRUE(DecodeFails(Codec, Concat({Repeat(7, 5), {4}}))); // no encoder writes a count below 5
	FLimitScope Limit(100);
	EXPECT_TRUE(DecodeFails(Codec, Concat({Repeat(7, 5), {255}}))); // over the decode limit
}

TEST(MoveToFrontCodec, RepeatsBecomeZeros)
{
	FMoveToFrontCodec Codec;
	EXPECT_EQ(Encode(Codec, {5, 5, 5}), FBytes({5, 0, 0}));
	EXPECT_EQ(Encode(Codec, {1, 0, 1, 2}), FBytes({1, 1, 1, 2}));
	FBytes In = RandomBytes(5000, 3, 20);
	EXPECT_EQ(Decode(Codec, Encode(Codec, In)), In);
}

TEST(BlockSortCodec, EmptyAndOneByteBlocks)
{
	FBlockSortCodec Codec;
	EXPECT_TRUE(Encode(Codec, {}).empty());
	EXPECT_TRUE(Decode(Codec, {}).empty());
	FBytes One = Concat({Number(1), Number(1), Number(0), {0x42, 0x42}});
	EXPECT_EQ(Encode(Codec, {0x42}), One);
	EXPECT_EQ(Decode(Codec, One), FBytes({0x42}));
}

// The linear-time sort must give exactly the order of the byte comparison.
TEST(BlockSortCodec, MatchesTheComparisonSortOnSmallBlocks)
{
	std::vector<FBytes> Inputs = {
		{'b', 'a', 'n', 'a', 'n', 'a'},
		{0, 0, 0, 0},
		{255, 255, 0, 255},
		Periodic(1000, 1, 1),
		Periodic(1000, 2, 2),
		Periodic(999, 7, 3),
		Concat({Periodic(500, 3, 4), RandomBytes(10, 5), Periodic(500, 3, 4)}),
	};
	for (INT Len = 1; Len < 40; Len++)
		for (INT Alphabet : {1, 2, 3, 256})
			Inputs.push_back(RandomBytes((size_t)Len, (DWORD)(Len * 31 + Alphabet), Alphabet));
	for (DWORD Seed = 0; Seed < 4; Seed++)
		Inputs.push_back(RandomBytes(3000, Seed, Seed == 0 ? 2 : 4));
	// Two blocks, the first one full.
	Inputs.push_back(RandomBytes(BlockSortMaxBlock + 1000, 9));
	for (const FBytes& In : Inputs)
	{
		FBlockSortCodec Codec;
		FBytes Out = Encode(Codec, In);
		ASSERT_EQ(Out, ReferenceBlockSort(In)) << "length " << In.size();
		EXPECT_EQ(Decode(Codec, Out), In);
	}
}

TEST(BlockSortCodec, HostileBlocksAreRefused)
{
	FBlockSortCodec Codec;
	FBytes Good = Encode(Codec, {'a', 'b', 'c', 'a'});
	ASSERT_EQ(Good.size(), 12u + 5u);
	auto With = [&](size_t At, DWORD V) {
		FBytes B = Good;
		FBytes N = Number(V);
		std::copy(N.begin(), N.end(), B.begin() + (long)At);
		return B;
	};
	EXPECT_TRUE(DecodeFails(Codec, With(0, 0)));                     // empty block
	EXPECT_TRUE(DecodeFails(Codec, With(0, BlockSortMaxBlock + 1))); // too long
	EXPECT_TRUE(DecodeFails(Codec, With(0, 0xFFFFFFFFu)));
	EXPECT_TRUE(DecodeFails(Codec, With(0, 5)));           // block longer than the data
	EXPECT_TRUE(DecodeFails(Codec, With(4, 5)));           // first outside
	EXPECT_TRUE(DecodeFails(Codec, With(8, 0x80000000u))); // last outside
	FBytes Truncated(Good.begin(), Good.end() - 1);
	EXPECT_TRUE(DecodeFails(Codec, Truncated));
	FBytes ShortHeader(Good.begin(), Good.begin() + 7);
	EXPECT_TRUE(DecodeFails(Codec, ShortHeader));
	// Every other start than the right one walks off the block's cycle.
	INT First = (INT)Good[4];
	for (DWORD F = 0; F <= 4; F++)
	{
		if ((INT)F != First && F != Good[8])
		{
			EXPECT_TRUE(DecodeFails(Codec, With(4, F))) << F;
		}
	}
}

TEST(HuffmanCodec, WritesTheTreeThenTheCodes)
{
	FHuffmanCodec Codec;
	// Leaves 0 (count 1) and 1 (count 2): 1 gets code 0, 0 gets code 1.
	EXPECT_EQ(Encode(Codec, {0, 1, 1}), FBytes({3, 0, 0, 0, 0x05, 0x00, 0x08}));
	// No input: one leaf of value 0 and no codes.
	EXPECT_EQ(Encode(Codec, {}), FBytes({0, 0, 0, 0, 0, 0}));
	EXPECT_EQ(Decode(Codec, {3, 0, 0, 0, 0x05, 0x00, 0x08}), FBytes({0, 1, 1}));
}

TEST(HuffmanCodec, KeepsUnusedValuesBelowTheHighestUsed)
{
	struct FCase
	{
		FBytes In;
		INT Leaves;
	};
	const FCase Cases[] = {
		{{0, 255, 0}, 256}, // nothing to drop at the end
		{{0, 1, 1, 0}, 2},
		{Repeat(0, 1000), 1},   // one leaf, empty code
		{Repeat(65, 1000), 66}, // leaves 0..64 stay, with codes, though unused
	};
	for (const FCase& C : Cases)
	{
		FHuffmanCodec Codec;
		FBytes Out = Encode(Codec, C.In);
		EXPECT_EQ(Out, ReferenceHuffman(C.In));
		// The tree takes 9 bits a leaf and one per inner node.
		INT TreeBits = 9 * C.Leaves + C.Leaves - 1;
		EXPECT_GE((INT)Out.size(), 4 + (TreeBits + 7) / 8);
		if (C.Leaves == 1)
		{
			EXPECT_EQ(Out.size(), 4u + 2u);
		}
		EXPECT_EQ(Decode(Codec, Out), C.In);
	}
}

TEST(HuffmanCodec, MatchesTheReferenceEncoder)
{
	std::vector<FBytes> Inputs = {RandomBytes(5000, 1), RandomBytes(5000, 2, 3)};
	// Very uneven counts make deep trees.
	FBytes Skewed;
	for (INT v = 0; v < 30; v++)
		Skewed.insert(Skewed.end(), (size_t)1 << (v / 2), (BYTE)(200 - v));
	Inputs.push_back(Skewed);
	for (const FBytes& In : Inputs)
	{
		FHuffmanCodec Codec;
		FBytes Out = Encode(Codec, In);
		EXPECT_EQ(Out, ReferenceHuffman(In));
		EXPECT_EQ(Decode(Codec, Out), In);
	}
}

TEST(HuffmanCodec, HostileStreamsAreRefused)
{
	FHuffmanCodec Codec;
	const FBytes Good = Encode(Codec, {0, 1, 1});
	FBytes HugeCount = Good;
	HugeCount[3] = 0x7F;
	EXPECT_TRUE(DecodeFails(Codec, HugeCount));
	// One leaf asks for its value any number of times, without code bits.
	EXPECT_TRUE(DecodeFails(Codec, Concat({Number(0xFFFFFFFFu), {0, 0}})));
	EXPECT_TRUE(DecodeFails(Codec, Concat({Number((DWORD)CodecDecodeLimit + 1), {0, 0}})));
	// A tree that never ends.
	EXPECT_TRUE(DecodeFails(Codec, Concat({Number(1), Repeat(0xFF, 200)})));
	// More bytes than there are code bits.
	FBytes TooMany = Good;
	TooMany[0] = 30;
	EXPECT_TRUE(DecodeFails(Codec, TooMany));
	// Code bits that run out in the middle of a code: a deep tree whose
	// last code is cut off.
	FBytes Deep = Encode(Codec, Concat({RandomBytes(300, 9), Repeat(200, 3000)}));
	Deep[0] += 1;
	Deep.resize(Deep.size() - 2);
	EXPECT_TRUE(DecodeFails(Codec, Deep));
	EXPECT_TRUE(DecodeFails(Codec, {1, 0, 0}));
	EXPECT_TRUE(DecodeFails(Codec, Concat({Number(1)})));
}

TEST(CodecChain, RoundTripsAtTheEdgesAndAcrossBlocks)
{
	std::vector<FBytes> Inputs = {
		{},
		{0},
		{0x9C},
		RandomBytes(BlockSortMaxBlock - 1, 1),
		RandomBytes(BlockSortMaxBlock, 2),
		RandomBytes(BlockSortMaxBlock + 1, 3),
		Periodic(2 * BlockSortMaxBlock + 1, 1, 4),
		Periodic(BlockSortMaxBlock + 7, 5, 5),
		RandomBytes(100000, 6, 3),
	};
	for (const FBytes& In : Inputs)
	{
		FCodecChain* Chain = NewDownloadCodecChain();
		FBytes Packed = Encode(*Chain, In);
		EXPECT_EQ(Decode(*Chain, Packed), In) << "length " << In.size();
		EngineDelete(Chain);
	}
}

// The encoded bytes are what peers exchange: a few inputs of different kinds
// keep exactly the bytes they were first encoded to (length and a 64-bit
// FNV-1a hash of the whole stream).
TEST(CodecChain, EncodedBytesStayTheSame)
{
	auto Hash = [](const FBytes& B) {
		QWORD H = 0xCBF29CE484222325ull;
		for (BYTE X : B)
			H = (H ^ X) * 0x100000001B3ull;
		return H;
	};
	const char* Text = "mississippi river, mississippi delta: aaaaaaaaaaaa!";
	FBytes Skewed;
	for (INT v = 0; v < 40; v++)
		Skewed.insert(Skewed.end(), (size_t)1 << (v / 3), (BYTE)(7 * v));
	struct FCase
	{
		FBytes In;
		size_t Size;
		QWORD Hash;
	};
	const FCase Cases[] = {
		{FBytes(Text, Text + strlen(Text)), 182, 0xE3FCC1B6185DAED6ull},
		{Skewed, 496, 0xBEA310D706D20FF3ull},                                                                 // deep codes
		{Concat({RandomBytes(BlockSortMaxBlock, 3, 5), Periodic(40000, 37, 4)}), 86019, 0x37CA7B91686AAAull}, // two blocks
	};
	for (const FCase& C : Cases)
	{
		FCodecChain* Chain = NewDownloadCodecChain();
		FBytes Packed = Encode(*Chain, C.In);
		EXPECT_EQ(Packed.size(), C.Size);
		EXPECT_EQ(Hash(Packed), C.Hash) << std::hex << Hash(Packed);
		EngineDelete(Chain);
	}
}

// Several megabytes: many full blocks and a short last one.
void ExpectChainRoundTrip(const FBytes& In)
{
	FCodecChain* Chain = NewDownloadCodecChain();
	FBytes Packed = Encode(*Chain, In);
	FBytes Back = Decode(*Chain, Packed);
	EXPECT_TRUE(Back == In);
	EngineDelete(Chain);
}
const size_t MegabyteInput = 3 * 1024 * 1024 + 11;

TEST(CodecChain, RoundTripsMegabytesOfRandomBytes)
{
	ExpectChainRoundTrip(RandomBytes(MegabyteInput, 7));
}

TEST(CodecChain, RoundTripsMegabytesOfOneByte)
{
	ExpectChainRoundTrip(Periodic(MegabyteInput, 1, 8));
}

TEST(CodecChain, RoundTripsMegabytesOfAShortPattern)
{
	ExpectChainRoundTrip(Periodic(MegabyteInput, 1000, 9));
}

TEST(CodecChain, IntermediateStepsGoThroughMemoryArchives)
{
	// A chain of one codec reads the input and writes the output directly;
	// with two, the first one's bytes reach the second.
	FCodecChain Chain;
	Chain.AddCodec(new (EC_EngineNew) FMoveToFrontCodec);
	Chain.AddCodec(new (EC_EngineNew) FRunLengthCodec);
	FBytes In = {5, 5, 5, 5, 5, 5, 5, 5};
	// Move-to-front gives 5 and seven zeros, which run-length coding turns
	// into five zeros and the count.
	EXPECT_EQ(Encode(Chain, In), FBytes({5, 0, 0, 0, 0, 0, 7}));
	EXPECT_EQ(Decode(Chain, Encode(Chain, In)), In);

	TArray<BYTE> Bytes;
	for (BYTE B : In)
		Bytes.AddItem(B);
	TArray<BYTE> Packed;
	FByteArrayReader Reader(Bytes);
	FByteArrayWriter Writer(Packed);
	Chain.Encode(Reader, Writer);
	EXPECT_EQ(Packed.Num, 7);
}

TEST(CodecChain, RandomBytesEndInAnError)
{
	std::mt19937 Rng(21);
	FCodecChain* Chain = NewDownloadCodecChain();
	FRunLengthCodec RunLength;
	FBlockSortCodec BlockSort;
	FMoveToFrontCodec MoveToFront;
	FHuffmanCodec Huffman;
	for (INT Trial = 0; Trial < 400; Trial++)
	{
		FBytes In = RandomBytes(Rng() % 3000, Rng());
		EXPECT_TRUE(DecodeFails(*Chain, In)) << Trial;
		if (In.size() >= 12)
		{
			EXPECT_TRUE(DecodeFails(BlockSort, In)) << Trial;
		}
		// These accept much of what comes; they only must not misbehave.
		RunCodec(RunLength, In, false);
		RunCodec(MoveToFront, In, false);
		RunCodec(Huffman, In, false);
	}
	EngineDelete(Chain);
}

// Damaged versions of real streams: cut short, bytes changed, bytes
// inserted. Any outcome but a fault is fine; most must be refused.
TEST(CodecChain, DamagedStreamsNeverMisbehave)
{
	std::mt19937 Rng(5);
	FCodecChain* Chain = NewDownloadCodecChain();
	const FBytes Sources[] = {Concat({RandomBytes(3000, 1, 4), Periodic(3000, 9, 2)}), Periodic(70000, 3, 3)};
	INT Refused = 0, Trials = 0;
	for (const FBytes& Source : Sources)
	{
		const FBytes Packed = Encode(*Chain, Source);
		for (INT Trial = 0; Trial < 150; Trial++, Trials++)
		{
			FBytes Bad = Packed;
			switch (Trial % 3)
			{
			case 0: Bad.resize(Rng() % Bad.size()); break;
			case 1:
				for (INT k = 0; k < 3; k++) Bad[Rng() % Bad.size()] ^= (BYTE)(1 + Rng() % 255);
				break;
			case 2: Bad.insert(Bad.begin() + (long)(Rng() % Bad.size()), (BYTE)Rng()); break;
			}
			FResult R = RunCodec(*Chain, Bad, false);
			EXPECT_EQ(R.Ok, !R.Error);
			if (!R.Ok)
			{
				Refused++;
			}
			else
			{
				EXPECT_LE(R.Bytes.size(), (size_t)CodecDecodeLimit);
			}
		}
	}
	EXPECT_GT(Refused, Trials / 2);
	EngineDelete(Chain);
}

TEST(CodecChain, OutputBeyondTheDecodeLimitIsRefused)
{
	FCodecChain* Chain = NewDownloadCodecChain();
	FBytes In = Periodic(200000, 1, 1);
	FBytes Packed = Encode(*Chain, In);
	{
		FLimitScope Limit(100000);
		EXPECT_TRUE(DecodeFails(*Chain, Packed));
	}
	EXPECT_EQ(Decode(*Chain, Packed), In);
	EngineDelete(Chain);
}

// A decode that passes the limit is refused, whichever codec and wherever
// the limit falls in its buffers; what it wrote before is the start of the
// right output and no longer than the limit.
TEST(CodecChain, EachCodecRefusesToPassTheLimit)
{
	FRunLengthCodec RunLength;
	FBlockSortCodec BlockSort;
	FMoveToFrontCodec MoveToFront;
	FHuffmanCodec Huffman;
	FCodec* Codecs[] = {&RunLength, &BlockSort, &MoveToFront, &Huffman};
	// A small alphabet, so that there are runs of every length.
	const FBytes In = RandomBytes(30000, 17, 3);
	for (FCodec* Codec : Codecs)
	{
		const FBytes Packed = Encode(*Codec, In);
		for (INT Limit : {0, 100, 8191, 8192, 10000, 16385, 29999})
		{
			FLimitScope Scope(Limit);
			FResult R = RunCodec(*Codec, Packed, false);
			EXPECT_TRUE(!R.Ok && R.Error) << Limit;
			EXPECT_LE(R.Bytes.size(), (size_t)Limit);
			EXPECT_TRUE(std::equal(R.Bytes.begin(), R.Bytes.end(), In.begin())) << Limit;
		}
		FLimitScope Scope(30000);
		EXPECT_EQ(Decode(*Codec, Packed), In);
	}
	// One Huffman leaf asked for more often than the limit allows.
	FLimitScope Scope(100);
	FResult R = RunCodec(Huffman, Concat({Number(101), {0x82, 0}}), false);
	EXPECT_TRUE(!R.Ok && R.Error);
	EXPECT_LE(R.Bytes.size(), 100u);
	EXPECT_EQ(R.Bytes, Repeat(0x41, (INT)R.Bytes.size()));
}

// A stream that would need more memory than the engine heap has left is
// refused; it never stops the engine.
TEST(CodecChain, ExhaustedHeapFailsTheDecodeCleanly)
{
	FCodecChain* Chain = NewDownloadCodecChain();
	FBytes Packed = Encode(*Chain, Periodic(4 * 1024 * 1024, 1, 1));
	// Take the heap in blocks of a megabyte, then give back what is left
	// over in smaller blocks: room for small buffers, not for a megabyte.
	std::vector<void*> Taken, Spare;
	while (void* P = GlobalAllocator->Malloc(1u << 20, "Test"))
		Taken.push_back(P);
	for (DWORD Size = 1u << 19; Size >= 1024; Size /= 2)
		while (void* P = GlobalAllocator->Malloc(Size, "Test"))
			Spare.push_back(P);
	for (void* P : Spare)
		GlobalAllocator->Free(P);
	EXPECT_TRUE(DecodeFails(*Chain, Packed));
	{
		// Two megabytes of one byte value into a memory array.
		FBytes Stream = Concat({Number(2u << 20), {0, 0}});
		FBufferReader Reader(Stream.data(), (INT)Stream.size());
		TArray<BYTE> Bytes;
		FByteArrayWriter Writer(Bytes);
		FHuffmanCodec Huffman;
		EXPECT_FALSE(Huffman.Decode(Reader, Writer));
		EXPECT_TRUE(Writer.IsError);
		EXPECT_LT(Bytes.Num, 2 << 20);
	}
	for (void* P : Taken)
		GlobalAllocator->Free(P);
	EXPECT_EQ(Decode(*Chain, Packed).size(), 4u * 1024 * 1024);
	EngineDelete(Chain);
}

TEST(CodecChain, InputThatCannotTellItsSizeIsRefused)
{
	FArchive Blind; // no position, no size: it would never reach its end
	Blind.IsLoading = 1;
	FBytes Out;
	FVectorWriter Writer(Out);
	FCodecChain* Chain = NewDownloadCodecChain();
	EXPECT_FALSE(Chain->Decode(Blind, Writer));
	EXPECT_TRUE(Writer.IsError);
	FVectorWriter Writer2(Out);
	Chain->Encode(Blind, Writer2);
	EXPECT_TRUE(Writer2.IsError);
	EngineDelete(Chain);
}
