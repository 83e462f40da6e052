#include "core/serialize/MemoryArchive.h"
#include "core/base/MemCopy.h"

#include <cstring>

void FBufferWriter::Serialize(void* Data, INT Length)
{
	if (Length <= 0)
		return;
	if (Pos + Length > Bytes.Num)
		Bytes.Add(Pos + Length - Bytes.Num);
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
