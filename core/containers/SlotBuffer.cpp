#include "core/containers/SlotBuffer.h"
#include "core/containers/Array.h"
#include "core/base/Memory.h"
#include "core/base/MemCopy.h"
#include "platform/ImageSection.h"

namespace
{
	alignas(16) ENGINE_IMAGE_DATA BYTE SlotArea[FSlotBuffer::SlotCount * FSlotBuffer::SlotBytes];
	ENGINE_IMAGE_DATA BYTE SlotUsed[FSlotBuffer::SlotCount];
}

bool FSlotBuffer::SlotInUse(INT InSlot)
{
	return InSlot >= 1 && InSlot <= SlotCount && SlotUsed[InSlot - 1];
}

BYTE* FSlotBuffer::SlotStorage(INT InSlot)
{
	return SlotArea + (InSlot - 1) * SlotBytes;
}

FSlotBuffer::FSlotBuffer(INT Capacity, INT InSlot)
	: Slot(InSlot >= 1 && InSlot <= SlotCount ? InSlot : 0),
	  Num(Capacity < 0 ? 0 : Capacity),
	  Max(Num)
{
	if (Slot && Num > SlotCapacity)
		Slot = 0;
	Realloc();
}

FSlotBuffer::FSlotBuffer(const FSlotBuffer& Other)
	: Slot(0),
	  Num(Other.Num),
	  Max(Other.Num)
{
	Realloc();
	MemCopy(Data, Other.Data, Num);
}

FSlotBuffer::~FSlotBuffer()
{
	if (Slot)
	{
		SlotUsed[Slot - 1] = 0;
		Slot = 0;
	}
	else if (Data)
	{
		GlobalAllocator->Free(Data);
	}
	Data = nullptr;
	Max = Num = 0;
}

FSlotBuffer& FSlotBuffer::operator=(const FSlotBuffer& Other)
{
	if (this != &Other)
	{
		if (Slot && Other.Num > SlotCapacity)
		{
			// Too large for the slot: the copy goes to the heap.
			SlotUsed[Slot - 1] = 0;
			Slot = 0;
			Data = nullptr;
		}
		Empty(Other.Num);
		for (INT i = 0; i < Other.Num; i++)
			Data[i] = Other.Data[i];
		Num = Other.Num;
	}
	return *this;
}

void FSlotBuffer::Realloc()
{
	if (Slot)
	{
		SlotUsed[Slot - 1] = 1;
		Max = SlotCapacity;
		Data = SlotStorage(Slot);
		return;
	}
	void* NewData = GlobalAllocator->Realloc(Data, (DWORD)Max, "");
	if (!NewData && Max)
		EngineOutOfMemory((QWORD)Max, "");
	Data = (BYTE*)NewData;
}

INT FSlotBuffer::Add(INT Count)
{
	INT Offset = Num;
	if (Count <= 0)
		return Offset;
	if ((SQWORD)Num + Count + 16 > MAXINT)
		EngineOutOfMemory((QWORD)Num + (QWORD)Count, "");
	Num += Count;
	if (Num > Max)
	{
		Max = Num + 16;
		if (Slot)
		{
			// The slot cannot hold more: move the bytes to the heap.
			BYTE* Heap = (BYTE*)GlobalAllocator->Malloc((DWORD)Max, "");
			if (!Heap)
				EngineOutOfMemory((QWORD)Max, "");
			MemCopy(Heap, Data, Offset);
			SlotUsed[Slot - 1] = 0;
			Slot = 0;
			Data = Heap;
		}
		else
		{
			Realloc();
		}
	}
	return Offset;
}

void FSlotBuffer::Empty(INT Slack)
{
	Num = 0;
	if (Slot)
		return;
	Max = Slack < 0 ? 0 : Slack;
	Realloc();
}
