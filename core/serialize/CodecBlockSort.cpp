#include "core/serialize/Codec.h"
#include "core/serialize/CodecIo.h"

// Block order: the suffixes of a block of n bytes, the empty suffix n
// included, compared as unsigned bytes over the length of the shorter one;
// when that much is equal the longer suffix comes first. That is plain
// lexicographic order of the suffixes each followed by an end mark larger
// than every byte. Turning every byte b into 256 - b and the end mark into
// 0 reverses every comparison, so the order wanted is the reverse of the
// usual suffix array (end mark smallest) of the turned string, which SA-IS
// below builds in linear time whatever the data.

namespace
{
	// Heap blocks for the length of one call.
	struct FHeapBlock
	{
		void* Data = nullptr;
		explicit FHeapBlock(SQWORD Size)
		{
			if (Size > 0 && Size <= 0x7FFFFFF0) Data = GlobalAllocator->Malloc((DWORD)Size, "BlockSort");
		}
		~FHeapBlock()
		{
			if (Data) GlobalAllocator->Free(Data);
		}
		FHeapBlock(const FHeapBlock&) = delete;
		FHeapBlock& operator=(const FHeapBlock&) = delete;
	};

	// The turned block: symbol i of n + 1, the last being the end mark.
	struct FBlockSymbols
	{
		const BYTE* Block;
		INT N;
		INT operator()(INT i) const { return i < N ? 256 - (INT)Block[i] : 0; }
	};

	// A reduced string of the recursion.
	struct FIntSymbols
	{
		const INT* S;
		INT operator()(INT i) const { return S[i]; }
	};

	struct FSuffixSortState
	{
		BYTE* Types;  // bit i set: suffix i is S-type
		INT* Counts;  // K entries
		INT* Buckets; // K entries
		bool IsS(INT i) const { return (Types[i >> 3] >> (i & 7)) & 1; }
		bool IsLms(INT i) const { return i > 0 && IsS(i) && !IsS(i - 1); }
	};

	// Each symbol's bucket start, or its end (one past its last slot).
	static void BucketBounds(const FSuffixSortState& St, INT K, bool Ends)
	{
		INT Sum = 0;
		for (INT c = 0; c < K; c++)
		{
			Sum += St.Counts[c];
			St.Buckets[c] = Ends ? Sum : Sum - St.Counts[c];
		}
	}

	template<class FSymbols>
	static void InduceSuffixes(const FSymbols& S, INT* SA, INT N, INT K, const FSuffixSortState& St)
	{
		BucketBounds(St, K, false);
		for (INT i = 0; i < N; i++)
		{
			INT j = SA[i] - 1;
			if (SA[i] > 0 && !St.IsS(j))
				SA[St.Buckets[S(j)]++] = j;
		}
		BucketBounds(St, K, true);
		for (INT i = N - 1; i >= 0; i--)
		{
			INT j = SA[i] - 1;
			if (SA[i] > 0 && St.IsS(j))
				SA[--St.Buckets[S(j)]] = j;
		}
	}

	// The suffix array of S[0..N) over symbols 0..K-1, where S[N-1] is the only
	// symbol 0. False when the heap cannot give the working space.
	template<class FSymbols>
	static bool SuffixSort(const FSymbols& S, INT* SA, INT N, INT K)
	{
		if (N == 1)
		{
			SA[0] = 0;
			return true;
		}
		FHeapBlock TypeBlock(((SQWORD)N + 7) / 8);
		FHeapBlock CountBlock((SQWORD)K * 2 * (SQWORD)sizeof(INT));
		if (!TypeBlock.Data || !CountBlock.Data)
			return false;
		FSuffixSortState St;
		St.Types = (BYTE*)TypeBlock.Data;
		St.Counts = (INT*)CountBlock.Data;
		St.Buckets = St.Counts + K;

		for (INT i = 0; i < (N + 7) / 8; i++)
			St.Types[i] = 0;
		for (INT c = 0; c < K; c++)
			St.Counts[c] = 0;
		St.Types[(N - 1) >> 3] |= (BYTE)(1u << ((N - 1) & 7));
		St.Counts[S(N - 1)]++;
		bool NextIsS = true;
		for (INT i = N - 2; i >= 0; i--)
		{
			INT A = S(i), B = S(i + 1);
			bool ThisIsS = A < B || (A == B && NextIsS);
			if (ThisIsS)
				St.Types[i >> 3] |= (BYTE)(1u << (i & 7));
			St.Counts[A]++;
			NextIsS = ThisIsS;
		}

		// Stage 1: sort the LMS substrings by inducing from their start points.
		BucketBounds(St, K, true);
		for (INT i = 0; i < N; i++)
			SA[i] = -1;
		for (INT i = 1; i < N; i++)
			if (St.IsLms(i))
				SA[--St.Buckets[S(i)]] = i;
		InduceSuffixes(S, SA, N, K, St);

		INT N1 = 0;
		for (INT i = 0; i < N; i++)
			if (St.IsLms(SA[i]))
				SA[N1++] = SA[i];

		// Name the LMS substrings: equal substrings get equal names.
		for (INT i = N1; i < N; i++)
			SA[i] = -1;
		INT Names = 0;
		INT Prev = -1;
		for (INT i = 0; i < N1; i++)
		{
			INT Pos = SA[i];
			bool Differs = false;
			for (INT d = 0; d < N; d++)
			{
				// Both substrings end at an LMS position no later than the end
				// mark, which is unique, so Pos + d and Prev + d stay below N.
				if (Prev == -1 || S(Pos + d) != S(Prev + d) || St.IsS(Pos + d) != St.IsS(Prev + d))
				{
					Differs = true;
					break;
				}
				if (d > 0 && (St.IsLms(Pos + d) || St.IsLms(Prev + d)))
					break;
			}
			if (Differs)
			{
				Names++;
				Prev = Pos;
			}
			SA[N1 + Pos / 2] = Names - 1;
		}
		for (INT i = N - 1, j = N - 1; i >= N1; i--)
			if (SA[i] >= 0)
				SA[j--] = SA[i];

		// Stage 2: order the LMS suffixes, recursing while names repeat.
		INT* S1 = SA + N - N1;
		if (Names < N1)
		{
			if (!SuffixSort(FIntSymbols{S1}, SA, N1, Names))
				return false;
		}
		else
		{
			for (INT i = 0; i < N1; i++)
				SA[S1[i]] = i;
		}

		// Stage 3: put the sorted LMS suffixes at their bucket ends and induce
		// the rest.
		BucketBounds(St, K, true);
		for (INT i = 1, j = 0; i < N; i++)
			if (St.IsLms(i))
				S1[j++] = i;
		for (INT i = 0; i < N1; i++)
			SA[i] = S1[SA[i]];
		for (INT i = N1; i < N; i++)
			SA[i] = -1;
		for (INT i = N1 - 1; i >= 0; i--)
		{
			INT j = SA[i];
			SA[i] = -1;
			SA[--St.Buckets[S(j)]] = j;
		}
		InduceSuffixes(S, SA, N, K, St);
		return true;
	}
} // namespace

// Fills Table[0..n] with the suffix starts of Block[0..n) in block order.
static bool SortBlock(const BYTE* Block, INT* Table, INT N)
{
	if (!SuffixSort(FBlockSymbols{Block, N}, Table, N + 1, 257))
		return false;
	for (INT i = 0, j = N; i < j; i++, j--)
	{
		INT T = Table[i];
		Table[i] = Table[j];
		Table[j] = T;
	}
	return true;
}

static void PutNumber(FCodecSink& Sink, INT Value)
{
	DWORD V = (DWORD)Value;
	BYTE Bytes[4] = {(BYTE)V, (BYTE)(V >> 8), (BYTE)(V >> 16), (BYTE)(V >> 24)};
	Sink.PutBytes(Bytes, 4);
}

bool FBlockSortCodec::Encode(FArchive& In, FArchive& Out)
{
	if (In.AtEnd())
		return false;
	FHeapBlock BlockMem(BlockSortMaxBlock);
	FHeapBlock TableMem((SQWORD)(BlockSortMaxBlock + 1) * (SQWORD)sizeof(INT));
	if (!BlockMem.Data || !TableMem.Data)
	{
		Out.IsError = 1;
		return false;
	}
	BYTE* Block = (BYTE*)BlockMem.Data;
	INT* Table = (INT*)TableMem.Data;
	FCodecSink Sink(Out, -1);
	while (!In.AtEnd() && !In.IsError && !Out.IsError)
	{
		INT Left = CodecBytesLeft(In);
		if (Left <= 0)
			break;
		INT N = Left < BlockSortMaxBlock ? Left : BlockSortMaxBlock;
		In.Serialize(Block, N);
		if (In.IsError)
			break;
		if (!SortBlock(Block, Table, N))
		{
			Out.IsError = 1;
			break;
		}
		INT First = 0, Last = 0;
		for (INT i = 0; i <= N; i++)
		{
			if (Table[i] == 1)
				First = i;
			else if (Table[i] == 0)
				Last = i;
		}
		PutNumber(Sink, N);
		PutNumber(Sink, First);
		PutNumber(Sink, Last);
		for (INT i = 0; i <= N; i++)
		{
			INT P = Table[i];
			Sink.Put(Block[P > 0 ? P - 1 : 0]);
		}
	}
	Sink.Flush();
	return false;
}

static bool ReadNumber(FArchive& In, INT& Value)
{
	BYTE Bytes[4];
	In.Serialize(Bytes, 4);
	Value = (INT)((DWORD)Bytes[0] | ((DWORD)Bytes[1] << 8) | ((DWORD)Bytes[2] << 16) | ((DWORD)Bytes[3] << 24));
	return !In.IsError;
}

// A place of the walk fits in the 24 bits above a byte.
static_assert(BlockSortMaxBlock < (1 << 24));

bool FBlockSortCodec::Decode(FArchive& In, FArchive& Out)
{
	if (In.IsError)
		return CodecDecodeFailed(Out);
	if (In.AtEnd())
		return true;
	FHeapBlock BufferMem(BlockSortMaxBlock + 1);
	FHeapBlock LinkMem((SQWORD)(BlockSortMaxBlock + 1) * (SQWORD)sizeof(DWORD));
	if (!BufferMem.Data || !LinkMem.Data)
		return CodecDecodeFailed(Out);
	BYTE* Buffer = (BYTE*)BufferMem.Data;
	DWORD* Link = (DWORD*)LinkMem.Data;
	FCodecSink Sink(Out, CodecDecodeLimit);
	while (!In.AtEnd())
	{
		INT N, First, Last;
		if (CodecBytesLeft(In) < 12 || !ReadNumber(In, N) || !ReadNumber(In, First) || !ReadNumber(In, Last))
			return CodecDecodeFailed(Out);
		// An encoder never writes an empty block.
		if (N < 1 || N > BlockSortMaxBlock || First < 0 || First > N || Last < 0 || Last > N || First == Last)
			return CodecDecodeFailed(Out);
		const INT M = N + 1;
		if (CodecBytesLeft(In) < M)
			return CodecDecodeFailed(Out);
		In.Serialize(Buffer, M);
		if (In.IsError)
			return CodecDecodeFailed(Out);

		// The byte at Last, the end mark's place, counts as a symbol above
		// every byte: its place comes last, at N.
		INT Starts[256];
		for (INT c = 0; c < 256; c++)
			Starts[c] = 0;
		for (INT i = 0; i < M; i++)
			Starts[Buffer[i]]++;
		Starts[Buffer[Last]]--;
		for (INT c = 0, Sum = 0; c < 256; c++)
		{
			INT Count = Starts[c];
			Starts[c] = Sum;
			Sum += Count;
		}
		// Each place's word holds its byte in the low eight bits and, above
		// them, the place the walk goes to next, so that a step of the walk
		// reads one word.
		for (INT i = 0; i < M; i++)
			Link[i] = Buffer[i];
		for (INT i = 0; i < Last; i++)
			Link[Starts[Buffer[i]]++] |= (DWORD)i << 8;
		Link[N] |= (DWORD)Last << 8;
		for (INT i = Last + 1; i < M; i++)
			Link[Starts[Buffer[i]]++] |= (DWORD)i << 8;

		// The block's bytes replace the column they came from.
		DWORD Index = (DWORD)First;
		for (INT k = 0; k < N; k++)
		{
			DWORD Word = Link[Index];
			Buffer[k] = (BYTE)Word;
			Index = Word >> 8;
		}
		if (!Sink.PutBytes(Buffer, N))
			return CodecDecodeFailed(Out);
		// A genuine block's walk ends at the end mark's place.
		if (Index != (DWORD)Last)
			return CodecDecodeFailed(Out);
	}
	if (!Sink.Good())
		return CodecDecodeFailed(Out);
	return true;
}
