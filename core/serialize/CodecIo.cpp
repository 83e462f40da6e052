#include "core/serialize/CodecIo.h"
#include "core/base/MemCopy.h"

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
	if (Len > 0 && !Ar.IsError)
		Ar.Serialize(Buf, Len);
	Len = 0;
	return !Ar.IsError;
}

bool FCodecSink::PutRepeat(BYTE B, INT Count)
{
	while (Count > 0)
	{
		if (Len == (INT)sizeof(Buf) && !Flush())
			return false;
		INT Room = (INT)sizeof(Buf) - Len;
		INT Step = Count < Room ? Count : Room;
		if (Limit >= 0 && Written + Step > Limit)
		{
			Over = true;
			return false;
		}
		memset(Buf + Len, B, (size_t)Step);
		Len += Step;
		Written += Step;
		Count -= Step;
	}
	return true;
}

bool FCodecSink::PutBytes(const BYTE* Src, INT Count)
{
	if (Count <= 0)
		return true;
	if (Limit >= 0 && Written + Count > Limit)
	{
		Over = true;
		return false;
	}
	if (Count >= (INT)sizeof(Buf))
	{
		if (!Flush())
			return false;
		Ar.Serialize((void*)Src, Count);
		Written += Count;
		return !Ar.IsError;
	}
	if (Len + Count > (INT)sizeof(Buf) && !Flush())
		return false;
	MemCopy(Buf + Len, Src, Count);
	Len += Count;
	Written += Count;
	return true;
}

bool CodecDecodeFailed(FArchive& Out)
{
	Out.IsError = 1;
	return false;
}
