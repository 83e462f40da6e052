/*
 * Backs byte buffers with a static slot or a heap block, Slot being 0 for the heap. Realloc binds
 * a buffer to its storage: it marks the slot used and points Data into it, or resizes the heap
 * block to Max. The used flag is cleared when the buffer is destroyed or moves to the heap, and no
 * method here moves it back.
 */
#include "core/containers/SlotBuffer.h"
#include "core/containers/Array.h"
#include "core/base/Memory.h"
#include "core/base/MemCopy.h"
#include "platform/ImageSection.h"

namespace
{
	// The fixed slots' storage and which of them are taken.
	struct FSlotBufferState
	{
		alignas(16) BYTE Area[FSlotBuffer::SlotCount * FSlotBuffer::SlotBytes] = {};
		BYTE Used[FSlotBuffer::SlotCount] = {};
	};
	ENGINE_IMAGE_DATA constinit FSlotBufferState Slots;
}

bool FSlotBuffer::SlotInUse(INT InSlot)
{
	return InSlot >= 1 && InSlot <= SlotCount && Slots.Used[InSlot - 1];
}

BYTE* FSlotBuffer::SlotStorage(INT InSlot)
{
	// Slots count from 1, so slot 3 starts at byte 8192 of Area; InSlot is not range-checked here.
	return Slots.Area + (InSlot - 1) * SlotBytes;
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
		Slots.Used[Slot - 1] = 0;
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
			Slots.Used[Slot - 1] = 0;
			Slot = 0;
			// Realloc must start from null, or it would hand the static slot address to the heap
			// allocator.
			Data = nullptr;
		}
		Empty(Other.Num);
		MemCopy(Data, Other.Data, Other.Num);
		Num = Other.Num;
	}
	return *this;
}

void FSlotBuffer::Realloc()
{
	if (Slot)
	{
		Slots.Used[Slot - 1] = 1;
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
		// The slack saves small adds a reallocation: a slot buffer holding 4090 bytes that adds 10
		// gets Max 4116 and returns offset 4090.
		Max = Num + 16;
		if (Slot)
		{
			// The slot cannot hold more: move the bytes to the heap.
			BYTE* Heap = (BYTE*)GlobalAllocator->Malloc((DWORD)Max, "");
			if (!Heap)
				EngineOutOfMemory((QWORD)Max, "");
			MemCopy(Heap, Data, Offset);
			Slots.Used[Slot - 1] = 0;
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
	// A slot buffer keeps its slot and ignores Slack.
	if (Slot)
		return;
	Max = Slack < 0 ? 0 : Slack;
	Realloc();
}
