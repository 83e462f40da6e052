#include "core/serialize/Codec.h"
#include "core/serialize/CodecIo.h"

#include <cstring>

// A run of Count copies of B: up to five copies, then the count itself
// when there are five or more.
static void PutRun(FCodecSink& Sink, BYTE B, INT Count)
{
	if (Count <= 0)
		return;
	Sink.PutRepeat(B, Count < 5 ? Count : 5);
	if (Count >= 5)
		Sink.Put((BYTE)Count);
}

bool FRunLengthCodec::Encode(FArchive& In, FArchive& Out)
{
	FCodecSource Source(In);
	FCodecSink Sink(Out, -1);
	BYTE Prev = 0;
	INT Count = 0;
	BYTE B;
	while (Source.Next(B))
	{
		if (B == Prev && Count != 255)
		{
			Count++;
		}
		else
		{
			PutRun(Sink, Prev, Count);
			Prev = B;
			Count = 1;
		}
	}
	PutRun(Sink, Prev, Count);
	Sink.Flush();
	return false;
}

bool FRunLengthCodec::Decode(FArchive& In, FArchive& Out)
{
	FCodecSource Source(In);
	FCodecSink Sink(Out, CodecDecodeLimit);
	// Bytes are gathered in a local block and go to the sink a block at a
	// time, also when the stream turns out bad: the sink sees what a byte by
	// byte decode would have given it.
	constexpr INT ChunkSize = 8192;
	BYTE Chunk[ChunkSize];
	INT Filled = 0;
	auto Fail = [&]() {
		Sink.PutBytes(Chunk, Filled);
		return CodecDecodeFailed(Out);
	};
	BYTE Prev = 0;
	INT Counter = 0;
	bool LengthNext = false; // the fifth equal byte came last
	INT Count;
	while (const BYTE* Block = Source.NextBlock(Count))
	{
		for (INT i = 0; i < Count; i++)
		{
			const BYTE B = Block[i];
			if (Filled + 256 > ChunkSize)
			{
				if (!Sink.PutBytes(Chunk, Filled))
					return CodecDecodeFailed(Out);
				Filled = 0;
			}
			if (LengthNext)
			{
				// The run's length. An encoder only ever writes 5 to 255 there.
				if (B < 5)
					return Fail();
				memset(Chunk + Filled, Prev, (size_t)(B - 5));
				Filled += B - 5;
				LengthNext = false;
				Counter = 0;
				continue;
			}
			Chunk[Filled++] = B;
			if (B != Prev)
			{
				Prev = B;
				Counter = 1;
			}
			else if (Counter == 4)
			{
				LengthNext = true;
			}
			else
			{
				Counter++;
			}
		}
	}
	if (LengthNext)
		return Fail();
	if (!Sink.PutBytes(Chunk, Filled) || Source.Failed() || !Sink.Good())
		return CodecDecodeFailed(Out);
	return true;
}
