#include "core/serialize/Codec.h"
#include "core/serialize/CodecIo.h"

#include <bit>
#include <cstring>

static void InitList(BYTE* List)
{
	for (INT i = 0; i < 256; i++)
		List[i] = (BYTE)i;
}

// Moves entry Index to the front, the ones before it one place back.
static inline void MoveToFront(BYTE* List, INT Index)
{
	if (Index == 0)
		return;
	BYTE Value = List[Index];
	memmove(List + 1, List, (size_t)Index);
	List[0] = Value;
}

bool FMoveToFrontCodec::Encode(FArchive& In, FArchive& Out)
{
	FCodecSource Source(In);
	FCodecSink Sink(Out, -1);
	BYTE List[256];
	InitList(List);
	BYTE B;
	while (Source.Next(B))
	{
		INT Index = (INT)((const BYTE*)memchr(List, B, 256) - List);
		Sink.Put((BYTE)Index);
		MoveToFront(List, Index);
	}
	Sink.Flush();
	return false;
}

bool FMoveToFrontCodec::Decode(FArchive& In, FArchive& Out)
{
	static_assert(std::endian::native == std::endian::little);
	FCodecSource Source(In);
	FCodecSink Sink(Out, CodecDecodeLimit);
	BYTE List[256];
	InitList(List);
	// Bytes are gathered in a local block and go to the sink a block at a
	// time.
	constexpr INT ChunkSize = 8192;
	BYTE Chunk[ChunkSize];
	INT Count;
	while (const BYTE* Block = Source.NextBlock(Count))
	{
		for (INT At = 0; At < Count;)
		{
			const INT Step = Count - At < ChunkSize ? Count - At : ChunkSize;
			for (INT i = 0; i < Step; i++)
			{
				const INT Index = Block[At + i];
				const BYTE Value = List[Index];
				Chunk[i] = Value;
				if (Index < 8)
				{
					// Most indices are small: the first eight entries move
					// as one word, byte 0 first.
					QWORD Front;
					memcpy(&Front, List, sizeof(Front));
					const QWORD Moved = ~(~(QWORD)0 << 8 << (8 * Index));
					Front = (((Front << 8) | Value) & Moved) | (Front & ~Moved);
					memcpy(List, &Front, sizeof(Front));
				}
				else
				{
					memmove(List + 1, List, (size_t)Index);
					List[0] = Value;
				}
			}
			if (!Sink.PutBytes(Chunk, Step))
				return CodecDecodeFailed(Out);
			At += Step;
		}
	}
	if (Source.Failed() || !Sink.Good())
		return CodecDecodeFailed(Out);
	return true;
}
