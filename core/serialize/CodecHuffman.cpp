#include "core/serialize/BitArchive.h"
#include "core/serialize/Codec.h"
#include "core/serialize/CodecIo.h"

#include <bit>
#include <cstring>

FHuffmanNode::~FHuffmanNode()
{
	for (INT i = 0; i < Children.Num; i++)
		EngineDelete(Children[i]);
}

// Gives every node under Node its code: the parent's code and the branch.
static void AssignCodes(FHuffmanNode* Node)
{
	for (INT c = 0; c < Node->Children.Num; c++)
	{
		FHuffmanNode* Child = Node->Children[c];
		Child->Bits = Node->Bits;
		Child->Bits.AddItem((BYTE)c);
		AssignCodes(Child);
	}
}

static void WriteTree(FBitWriter& Writer, FHuffmanNode* Node)
{
	if (Node->Children.Num)
	{
		Writer.WriteBit(1);
		WriteTree(Writer, Node->Children[0]);
		WriteTree(Writer, Node->Children[1]);
	}
	else
	{
		Writer.WriteBit(0);
		BYTE Value = (BYTE)Node->Value;
		Writer.Serialize(&Value, 1);
	}
}

static void CollectLeaves(FHuffmanNode* Node, FHuffmanNode** Leaves)
{
	if (Node->Children.Num)
	{
		CollectLeaves(Node->Children[0], Leaves);
		CollectLeaves(Node->Children[1], Leaves);
	}
	else
		Leaves[Node->Value] = Node;
}

bool FHuffmanCodec::Encode(FArchive& In, FArchive& Out)
{
	// Count the bytes, then go back to where the input was.
	const INT Start = In.Tell();
	INT Counts[256] = {};
	SQWORD Total = 0;
	{
		FCodecSource Source(In);
		INT Count;
		while (const BYTE* Block = Source.NextBlock(Count))
		{
			for (INT i = 0; i < Count; i++)
				Counts[Block[i]]++;
			Total += Count;
		}
		if (Source.Failed())
			return false;
	}
	if (Total > MAXINT)
	{
		Out.IsError = 1;
		return false;
	}
	In.Seek(Start);
	if (In.IsError || In.Tell() != Start)
	{
		In.IsError = 1;
		return false;
	}
	INT Total32 = (INT)Total;
	Out.Serialize(&Total32, 4);

	// One leaf per byte value in value order; trailing unused values go.
	TArray<FHuffmanNode*> List;
	for (INT v = 0; v < 256; v++)
		List.AddItem(new (EC_EngineNew) FHuffmanNode(v, Counts[v]));
	while (List.Num > 1 && List.Last()->Count == 0)
	{
		EngineDelete(List.Last());
		List.Remove(List.Num - 1);
	}

	// Nine bits per leaf, one per inner node; merge from the end.
	SQWORD Bits = 9 * (SQWORD)List.Num;
	while (List.Num > 1)
	{
		FHuffmanNode* Node = new (EC_EngineNew) FHuffmanNode(-1, 0);
		FHuffmanNode* Child0 = List.Last();
		List.Remove(List.Num - 1);
		FHuffmanNode* Child1 = List.Last();
		List.Remove(List.Num - 1);
		Node->Children.AddItem(Child0);
		Node->Children.AddItem(Child1);
		Node->Count = (INT)((DWORD)Child0->Count + (DWORD)Child1->Count);
		INT At = 0;
		while (At < List.Num && List[At]->Count >= Node->Count)
			At++;
		List.Insert(At);
		List[At] = Node;
		Bits++;
	}
	FHuffmanNode* Root = List[0];
	AssignCodes(Root);

	// The codes of the whole input (its counts say as much as a second
	// reading would).
	FHuffmanNode* Leaves[256] = {};
	CollectLeaves(Root, Leaves);
	for (INT v = 0; v < 256; v++)
		if (Counts[v])
			Bits += (SQWORD)Counts[v] * Leaves[v]->Bits.Num;
	if (Bits > MAXINT - 7)
	{
		EngineDelete(Root);
		Out.IsError = 1;
		return false;
	}

	// The codes packed as bit strings, for writing them whole.
	BYTE* Packed[256] = {};
	TArray<BYTE> PackedStore;
	INT PackedAt[256] = {};
	for (INT v = 0; v < 256; v++)
	{
		if (!Leaves[v])
			continue;
		PackedAt[v] = PackedStore.Num;
		PackedStore.AddZeroed((Leaves[v]->Bits.Num + 7) / 8);
	}
	for (INT v = 0; v < 256; v++)
	{
		if (!Leaves[v])
			continue;
		Packed[v] = PackedStore.GetData() + PackedAt[v];
		for (INT b = 0; b < Leaves[v]->Bits.Num; b++)
			if (Leaves[v]->Bits[b])
				Packed[v][b >> 3] |= (BYTE)(1u << (b & 7));
	}

	// The tree, then the code of every byte in input order.
	FBitWriter Writer((INT)Bits);
	if (Writer.IsError)
	{
		EngineDelete(Root);
		Out.IsError = 1;
		return false;
	}
	WriteTree(Writer, Root);
	{
		// An input that changed since it was counted fails the writer.
		FCodecSource Source(In);
		INT Count;
		while (const BYTE* Block = Source.NextBlock(Count))
		{
			for (INT i = 0; i < Count && !Writer.IsError; i++)
			{
				FHuffmanNode* Leaf = Leaves[Block[i]];
				if (Leaf)
					Writer.WriteBits(Packed[Block[i]], Leaf->Bits.Num);
				else
					Writer.IsError = 1;
			}
		}
	}
	EngineDelete(Root);
	if (Writer.IsError)
	{
		Out.IsError = 1;
		return false;
	}
	Out.Serialize(Writer.GetData(), Writer.GetNumBytes());
	return false;
}

namespace
{
	// The decoder's tree: at most 256 leaves, so at most 511 nodes.
	constexpr INT MaxTreeNodes = 511;

	struct FDecodeNode
	{
		INT Child[2]; // -1 for a leaf
		BYTE Value;
	};

	// Reads a tree written depth first. False when it does not end within
	// MaxTreeNodes nodes or the bits run out.
	bool ReadTree(FBitReader& Reader, FDecodeNode* Nodes, INT& NumNodes)
	{
		INT* Pending[MaxTreeNodes + 1];
		INT Root = -1;
		INT Top = 0;
		Pending[Top++] = &Root;
		NumNodes = 0;
		while (Top > 0)
		{
			INT* Slot = Pending[--Top];
			if (NumNodes == MaxTreeNodes)
				return false;
			INT Index = NumNodes++;
			*Slot = Index;
			FDecodeNode& Node = Nodes[Index];
			if (Reader.ReadBit())
			{
				Node.Value = 0;
				Node.Child[0] = Node.Child[1] = -1;
				// Child 0 comes first in the stream.
				Pending[Top++] = &Node.Child[1];
				Pending[Top++] = &Node.Child[0];
			}
			else
			{
				Node.Child[0] = Node.Child[1] = -1;
				Reader.Serialize(&Node.Value, 1);
			}
			if (Reader.IsError)
				return false;
		}
		return true;
	}

	// Codes of up to FastBits bits decode with one look-up in a table indexed
	// by the next FastBits bits of the stream. An entry holds a short code's
	// length << 8 | its value, or LongCode | the node that FastBits bits lead
	// to, from where a longer code goes on down the tree.
	constexpr INT FastBits = 12;
	constexpr INT FastSize = 1 << FastBits;
	constexpr _WORD LongCode = 0x8000;
	static_assert(MaxTreeNodes < 0x1000 && FastBits < 16);

	// Fills the entries of every pattern whose low Depth bits are Code, the
	// path from the root to Node.
	void FillFastTable(const FDecodeNode* Nodes, INT Node, INT Code, INT Depth, _WORD* Fast)
	{
		const FDecodeNode& N = Nodes[Node];
		if (N.Child[0] < 0)
		{
			const _WORD Entry = (_WORD)(Depth << 8 | N.Value);
			for (INT Pattern = Code; Pattern < FastSize; Pattern += 1 << Depth)
				Fast[Pattern] = Entry;
		}
		else if (Depth == FastBits)
		{
			Fast[Code] = (_WORD)(LongCode | Node);
		}
		else
		{
			FillFastTable(Nodes, N.Child[0], Code, Depth + 1, Fast);
			FillFastTable(Nodes, N.Child[1], Code | 1 << Depth, Depth + 1, Fast);
		}
	}

	// Eight stream bytes from bit Pos on, the bit at Pos lowest; at least 57
	// of the bits are the stream's.
	inline QWORD PeekBits(const BYTE* Data, INT Pos)
	{
		static_assert(std::endian::native == std::endian::little);
		QWORD Bits;
		memcpy(&Bits, Data + (Pos >> 3), sizeof(Bits));
		return Bits >> (Pos & 7);
	}
} // namespace

bool FHuffmanCodec::Decode(FArchive& In, FArchive& Out)
{
	INT Left = CodecBytesLeft(In);
	if (Left < 4 || In.IsError)
		return CodecDecodeFailed(Out);
	DWORD Total = 0;
	In.Serialize(&Total, 4);
	Left -= 4;
	if (In.IsError || Total > (DWORD)CodecDecodeLimit || Left > CodecDecodeLimit || Left > MAXINT / 8)
		return CodecDecodeFailed(Out);

	FBitReader Reader(nullptr, Left * 8);
	if (Reader.IsError)
		return CodecDecodeFailed(Out);
	In.Serialize(Reader.GetData(), Left);
	if (In.IsError)
		return CodecDecodeFailed(Out);

	FDecodeNode Nodes[MaxTreeNodes];
	INT NumNodes = 0;
	if (!ReadTree(Reader, Nodes, NumNodes))
		return CodecDecodeFailed(Out);

	FCodecSink Sink(Out, CodecDecodeLimit);
	if (NumNodes == 1)
	{
		// One leaf: an empty code, nothing more to read.
		if (!Sink.PutRepeat(Nodes[0].Value, (INT)Total) || !Sink.Good())
			return CodecDecodeFailed(Out);
		return true;
	}
	// Every code takes at least one bit.
	if (Total > (DWORD)Reader.GetBitsLeft())
		return CodecDecodeFailed(Out);

	_WORD Fast[FastSize];
	FillFastTable(Nodes, 0, 0, 0, Fast);

	// Bytes are gathered in a local block and go to the sink a block at a
	// time, also when the stream turns out bad: the sink sees what a byte by
	// byte decode would have given it.
	constexpr INT ChunkSize = 4096;
	BYTE Chunk[ChunkSize];
	INT Filled = 0;
	auto Fail = [&]() {
		Sink.PutBytes(Chunk, Filled);
		return CodecDecodeFailed(Out);
	};

	const BYTE* Data = Reader.GetData();
	const INT NumBits = Reader.GetNumBits();
	INT Pos = Reader.GetPosBits();
	DWORD k = 0;
	while (k < Total)
	{
		if (Filled > ChunkSize - 4)
		{
			if (!Sink.PutBytes(Chunk, Filled))
				return CodecDecodeFailed(Out);
			Filled = 0;
		}
		INT Node = 0;
		if (NumBits - Pos >= 64)
		{
			// Up to four short codes from one read of eight bytes: they take
			// at most 48 of its 57 or more bits.
			QWORD Bits = PeekBits(Data, Pos);
			const INT Run = Total - k < 4 ? (INT)(Total - k) : 4;
			INT Done = 0;
			_WORD Entry = 0;
			for (; Done < Run; Done++)
			{
				Entry = Fast[Bits & (FastSize - 1)];
				if (Entry & LongCode)
					break;
				Chunk[Filled++] = (BYTE)Entry;
				Pos += Entry >> 8;
				Bits >>= Entry >> 8;
			}
			k += (DWORD)Done;
			if (Done == Run)
				continue;
			Node = Entry & ~LongCode;
			Pos += FastBits;
		}
		// A long code, or the last bits of the stream: one bit at a time,
		// refusing a code that runs past the end.
		while (Nodes[Node].Child[0] >= 0)
		{
			if (Pos >= NumBits)
				return Fail();
			INT Bit = (Data[Pos >> 3] >> (Pos & 7)) & 1;
			Pos++;
			Node = Nodes[Node].Child[Bit];
		}
		Chunk[Filled++] = Nodes[Node].Value;
		k++;
	}
	if (!Sink.PutBytes(Chunk, Filled))
		return CodecDecodeFailed(Out);
	Reader.SkipBits(Pos - Reader.GetPosBits());
	if (!Sink.Good())
		return CodecDecodeFailed(Out);
	return true;
}
