/*
 * Buffers codec bytes in front of an archive. The source refills only once its block is used up;
 * the sink hands bytes on when its buffer lacks room or Flush is called, and cuts writes at the
 * limit. Both take failure from the archive's own error flag.
 */
#include "core/serialize/CodecIo.h"

#include <cstring>

INT CodecBytesLeft(FArchive& Ar)
{
	INT Left = Ar.BytesLeft();
	if (Left == INDEX_NONE)
		Ar.IsError = 1;
	return Left;
}

bool FCodecSource::Refill()
{
	Pos = Len = 0;
	if (Ar.IsError || Ar.AtEnd())
		return false;
	INT Left = CodecBytesLeft(Ar);
	if (Left <= 0)
		return false;
	INT Chunk = Left < (INT)sizeof(Buf) ? Left : (INT)sizeof(Buf);
	Ar.Serialize(Buf, Chunk);
	if (Ar.IsError)
		return false;
	Len = Chunk;
	return true;
}

const BYTE* FCodecSource::NextBlock(INT& Count)
{
	if (Pos == Len && !Refill())
	{
		Count = 0;
		return nullptr;
	}
	Count = Len - Pos;
	const BYTE* Block = Buf + Pos;
	Pos = Len;
	return Block;
}

bool FCodecSink::Flush()
{
	INT Len = (INT)(Cur - Buf);
	if (Len > 0 && !Ar.IsError)
		Ar.Serialize(Buf, Len);
	Flushed += Len;
	Cur = Buf;
	SetEnd();
	return !Ar.IsError;
}

bool FCodecSink::MakeRoom()
{
	// End may stop short at the limit, so only a physically full buffer is flushed; otherwise the
	// limit itself was reached.
	if (Cur == Buf + sizeof(Buf) && !Flush())
		return false;
	if (Cur < End)
		return true;
	Over = true;
	return false;
}

bool FCodecSink::PutRepeat(BYTE B, INT Count)
{
	while (Count > 0)
	{
		if (Cur == End && !MakeRoom())
			return false;
		INT Room = (INT)(End - Cur);
		INT Step = Count < Room ? Count : Room;
		memset(Cur, B, (size_t)Step);
		Cur += Step;
		Count -= Step;
	}
	return true;
}

bool FCodecSink::PutBytes(const BYTE* Src, INT Count)
{
	if (Count <= 0)
		return true;
	INT Take = Count;
	// With a limit of 100 and 90 written, a Count of 20 takes 10, then marks the sink as over.
	if (Limit >= 0 && GetWritten() + Count > Limit)
		Take = (INT)(Limit - GetWritten());
	if (Take >= (INT)sizeof(Buf))
	{
		// Bytes buffered earlier must go out first to keep the order.
		if (!Flush())
			return false;
		Ar.Serialize((void*)Src, Take);
		Flushed += Take;
		SetEnd();
		if (Ar.IsError)
			return false;
	}
	else if (Take > 0)
	{
		if (Cur + Take > Buf + sizeof(Buf) && !Flush())
			return false;
		memcpy(Cur, Src, (size_t)Take);
		Cur += Take;
	}
	if (Take < Count)
	{
		Over = true;
		return false;
	}
	return true;
}

bool CodecDecodeFailed(FArchive& Out)
{
	Out.IsError = 1;
	return false;
}
