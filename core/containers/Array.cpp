/*
 * Grows, shrinks and releases the raw storage behind three kinds of array, moving elements as
 * bytes without constructing or destroying them. FArray and FCompactArray resize through
 * ReallocElements, which ends the engine rather than return a failed block, while FPooledArray
 * copies into a new StringPool block. The block size comes from Max in FArray and from Num in
 * FCompactArray, so that count must be set before the resize.
 */
#include "core/containers/Array.h"
#include "core/base/FatalError.h"
#include "core/base/HeapAllocator.h"
#include "core/base/MemCopy.h"
#include "core/base/PoolAllocator.h"
#include "platform/ExitCodes.h"

#include <cstdio>
#include <cstring>

// Reported through the fatal-error path, which needs no engine memory and
// works before the core start-up has installed its devices.
void EngineOutOfMemory(QWORD Size, const TCHAR* Tag)
{
	FatalErrorf("Ran out of memory allocating %llu bytes with tag '%s'", (unsigned long long)Size, Tag ? Tag : "");
}

void EngineOutOfMemoryUnlessPastHeap(QWORD Size, const TCHAR* Tag)
{
	if (EngineHeapSize > 0 && Size <= (QWORD)EngineHeapSize)
		EngineOutOfMemory(Size, Tag);
}

namespace
{
	// Storage of Count elements through GlobalAllocator; the engine cannot
	// go on without it.
	void* ReallocElements(void* Data, INT Count, INT ElementSize, const TCHAR* Tag)
	{
		QWORD Bytes = (QWORD)(Count < 0 ? 0 : Count) * (QWORD)ElementSize;
		// Checked on the 64-bit product, before the cast to DWORD below could wrap it into a block
		// that is too small.
		if (Bytes > 0x7FFFFFF0u)
			EngineOutOfMemory(Bytes, Tag);
		void* NewData = GlobalAllocator->Realloc(Data, (DWORD)Bytes, Tag);
		if (!NewData && Bytes)
			EngineOutOfMemory(Bytes, Tag);
		return NewData;
	}
}

void FArray::Realloc(INT ElementSize)
{
	Data = ReallocElements(Data, Max, ElementSize, "FAB");
}

INT FArray::Add(INT Count, INT ElementSize)
{
	INT Index = Num;
	if (Count <= 0)
		return Index;
	// The 8 is the slack added below, so neither Num nor Max can overflow an INT.
	if ((SQWORD)Num + Count + 8 > MAXINT)
		EngineOutOfMemory((QWORD)((SQWORD)Num + Count) * (QWORD)ElementSize, "FAB");
	Num += Count;
	if (Num > Max)
	{
		Max = Num + 8;
		Realloc(ElementSize);
	}
	return Index;
}

INT FArray::AddZeroed(INT Count, INT ElementSize)
{
	INT Index = Add(Count, ElementSize);
	if (Count > 0)
		memset((BYTE*)Data + (SQWORD)Index * ElementSize, 0, (size_t)Count * (size_t)ElementSize);
	return Index;
}

void FArray::Insert(INT Index, INT Count, INT ElementSize)
{
	INT OldNum = Num;
	if (Count <= 0)
		return;
	Add(Count, ElementSize);
	// Add may have moved the block and has raised Num, so addresses are taken from Data only now
	// and the tail is measured with OldNum.
	MemMove((BYTE*)Data + (SQWORD)(Index + Count) * ElementSize,
		(BYTE*)Data + (SQWORD)Index * ElementSize,
		(OldNum - Index) * ElementSize);
}

void FArray::Remove(INT Index, INT Count, INT ElementSize)
{
	if (Count <= 0)
		return;
	MemMove((BYTE*)Data + (SQWORD)Index * ElementSize,
		(BYTE*)Data + (SQWORD)(Index + Count) * ElementSize,
		(Num - Index - Count) * ElementSize);
	Num -= Count;
	SQWORD Slack = (SQWORD)Max - Num;
	// With Max 200 and 4-byte elements, Num 134 keeps the block (402 is not below 400), while Num
	// 133 trims it to 133.
	if ((3 * (SQWORD)Num < 2 * (SQWORD)Max || Slack * ElementSize >= 16384) && (Slack > 64 || Num == 0))
	{
		Max = Num;
		Realloc(ElementSize);
	}
}

void FArray::Empty(INT ElementSize, INT Slack)
{
	Num = 0;
	Max = Slack < 0 ? 0 : Slack;
	Realloc(ElementSize);
}

void FArray::Reserve(INT Count, INT ElementSize)
{
	if (Count <= Max)
		return;
	if ((SQWORD)Count + 8 > MAXINT)
		EngineOutOfMemory((QWORD)Count * (QWORD)ElementSize, "FAB");
	Max = Count;
	Realloc(ElementSize);
}

void FArray::FreeStorage()
{
	if (Data)
		GlobalAllocator->Free(Data);
	Data = nullptr;
	Num = Max = 0;
}

void FCompactArray::ResizeStorage(INT ElementSize)
{
	Data = ReallocElements(Data, Num, ElementSize, "");
}

void FCompactArray::Remove(INT Index, INT Count, INT ElementSize)
{
	if (Count <= 0)
		return;
	MemMove((BYTE*)Data + (SQWORD)Index * ElementSize,
		(BYTE*)Data + (SQWORD)(Index + Count) * ElementSize,
		(Num - Index - Count) * ElementSize);
	Num -= Count;
	ResizeStorage(ElementSize);
}

void FCompactArray::FreeStorage()
{
	if (Data)
		GlobalAllocator->Free(Data);
	Data = nullptr;
	Num = 0;
}

void* FPooledArray::AddNewRaw(INT ElementSize)
{
	INT OldNum = Num;
	// Adding a fourth 12-byte element allocates 48 bytes, copies and frees the old 36, and returns
	// offset 36. The freed size is derived from Num, so ElementSize must be the same in every
	// call.
	DWORD NewBytes = (DWORD)(OldNum + 1) * (DWORD)ElementSize;
	BYTE* NewData = (BYTE*)StringPool.Malloc(NewBytes);
	if (!NewData)
		EngineOutOfMemory(NewBytes, "");
	if (Data)
	{
		MemCopy(NewData, Data, OldNum * ElementSize);
		StringPool.Free(Data, (DWORD)OldNum * (DWORD)ElementSize);
	}
	Data = NewData;
	Num = OldNum + 1;
	return NewData + (SQWORD)OldNum * ElementSize;
}

void FPooledArray::Empty(INT ElementSize)
{
	if (Data)
		StringPool.Free(Data, (DWORD)Num * (DWORD)ElementSize);
	Data = nullptr;
	Num = 0;
}
