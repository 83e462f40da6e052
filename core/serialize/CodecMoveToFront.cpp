#include "core/serialize/Codec.h"
#include "core/serialize/CodecIo.h"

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
	FCodecSource Source(In);
	FCodecSink Sink(Out, CodecDecodeLimit);
	BYTE List[256];
	InitList(List);
	BYTE Index;
	while (Source.Next(Index))
	{
		if (!Sink.Put(List[Index]))
			return CodecDecodeFailed(Out);
		MoveToFront(List, Index);
	}
	if (Source.Failed() || !Sink.Good())
		return CodecDecodeFailed(Out);
	return true;
}
