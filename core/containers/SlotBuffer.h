#pragma once
#include "core/base/Types.h"

// A byte buffer on the heap (slot 0) or in one of four static 4 KiB slots
// (1 to 4), which back the network layer's short-lived packet buffers. The
// constructor's caller chooses the slot; nothing searches for a free one.
class FSlotBuffer
{
public:
	static constexpr INT SlotCount = 4;
	static constexpr INT SlotBytes = 4096;
	static constexpr INT SlotCapacity = 4095;

	BYTE* Data = nullptr;
	INT Slot = 0;
	INT Num = 0;
	INT Max = 0;

	FSlotBuffer(INT Capacity, INT InSlot);
	FSlotBuffer(const FSlotBuffer& Other);
	virtual ~FSlotBuffer();
	FSlotBuffer& operator=(const FSlotBuffer& Other);

	void Realloc();
	// Adds Count bytes; returns the offset of the first. A slot-backed
	// buffer that would outgrow its slot moves to the heap.
	INT Add(INT Count);
	void Empty(INT Slack = 0);

	static bool SlotInUse(INT InSlot);
	static BYTE* SlotStorage(INT InSlot);
};
