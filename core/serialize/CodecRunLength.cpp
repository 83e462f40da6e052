#include "core/serialize/Codec.h"
#include "core/serialize/CodecIo.h"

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
	BYTE Prev = 0;
	INT Counter = 0;
	BYTE B;
	while (Source.Next(B))
	{
		if (!Sink.Put(B))
			return CodecDecodeFailed(Out);
		if (B != Prev)
		{
			Prev = B;
			Counter = 1;
		}
		else if (Counter == 4)
		{
			// The fifth equal byte: the run's length follows. An encoder only
			// ever writes 5 to 255 there.
			BYTE Length;
			if (!Source.Next(Length) || Length < 5)
				return CodecDecodeFailed(Out);
			if (!Sink.PutRepeat(B, Length - 5))
				return CodecDecodeFailed(Out);
			Counter = 0;
		}
		else
		{
			Counter++;
		}
	}
	if (Source.Failed() || !Sink.Good())
		return CodecDecodeFailed(Out);
	return true;
}
