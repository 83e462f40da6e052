/*
 * Both archives move a position through the caller's array; a write gets its room from Reserve
 * before it touches size, bytes or position.
 */
#include "core/serialize/ByteArrayReader.h"
#include "core/base/MemCopy.h"

#include <cstring>

void FByteArrayReader::Serialize(void* Dest, INT Length)
{
	if (Length <= 0)
		return;
	// Comparing with the bytes left avoids the overflow Pos + Length could hit.
	if (IsError || Length > Bytes.Num - Pos)
	{
		IsError = 1;
		memset(Dest, 0, (size_t)Length);
		return;
	}
	MemCopy(Dest, Bytes.GetData() + Pos, Length);
	Pos += Length;
}

void FByteArrayReader::Seek(INT InPos)
{
	if (InPos < 0 || InPos > Bytes.Num)
	{
		IsError = 1;
		return;
	}
	Pos = InPos;
}

bool FByteArrayWriter::Reserve(INT Count)
{
	if (Count <= Bytes.Max)
		return true;
	// Half again as much, so that appending stays linear.
	SQWORD Wanted = (SQWORD)Count + Count / 2 + 64;
	// A Count of 100 wants 100 + 50 + 64 = 214; the cap keeps huge sums within INT.
	if (Wanted > 0x7FFFFFF0)
		Wanted = 0x7FFFFFF0;
	void* NewData = GlobalAllocator->Realloc(Bytes.Data, (DWORD)Wanted, "FAB");
	if (!NewData)
	{
		// Retry with exactly Count, relying on the old block surviving the failed call.
		Wanted = Count;
		NewData = GlobalAllocator->Realloc(Bytes.Data, (DWORD)Wanted, "FAB");
		if (!NewData)
			return false;
	}
	Bytes.Data = NewData;
	Bytes.Max = (INT)Wanted;
	return true;
}

void FByteArrayWriter::Serialize(void* Src, INT Length)
{
	if (Length <= 0)
		return;
	SQWORD End = (SQWORD)Pos + Length;
	if (End > 0x7FFFFFF0 || !Reserve((INT)End))
	{
		IsError = 1;
		return;
	}
	// Overwriting inside the array keeps its size.
	if (End > Bytes.Num)
		Bytes.Num = (INT)End;
	MemCopy(Bytes.GetData() + Pos, Src, Length);
	Pos = (INT)End;
}

void FByteArrayWriter::Seek(INT InPos)
{
	if (InPos < 0 || InPos > Bytes.Num)
	{
		IsError = 1;
		return;
	}
	Pos = InPos;
}
