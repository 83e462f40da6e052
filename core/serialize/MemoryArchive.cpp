#include "core/serialize/MemoryArchive.h"
#include "core/base/MemCopy.h"

#include <cstring>

void FBufferWriter::Serialize(void* Data, INT Length)
{
	if (Length <= 0)
		return;
	if (Pos + Length > Bytes.Num)
	{
		// Grown by half at a time: a writer fed a few bytes at a time would
		// otherwise copy the whole buffer every 8 bytes.
		if (Pos + Length > Bytes.Max)
			Bytes.Reserve(Pos + Length + Bytes.Max / 2);
		Bytes.Add(Pos + Length - Bytes.Num);
	}
	MemCopy(Bytes.GetData() + Pos, Data, Length);
	Pos += Length;
}

void FBufferReader::Serialize(void* Out, INT Length)
{
	if (Length <= 0)
		return;
	if (IsError || Length > Size - Pos)
	{
		IsError = 1;
		memset(Out, 0, (size_t)Length);
		return;
	}
	MemCopy(Out, Data + Pos, Length);
	Pos += Length;
}

void FBufferReader::Seek(INT InPos)
{
	if (InPos < 0 || InPos > Size)
	{
		IsError = 1;
		return;
	}
	Pos = InPos;
}
