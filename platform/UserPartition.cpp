/*
 * Hands out blocks of user memory first-fit from a map of free ranges and takes them back, merging
 * neighbours. Both maps and their lock sit in one function-local static, and allocating, freeing
 * and measuring hold that lock throughout. The probe is an allocation followed at once by a free,
 * so its answer holds only for that moment.
 */
#include "platform/UserPartition.h"
#include "platform/MemoryMap.h"

#include <map>
#include <mutex>

namespace
{
	struct FPartition
	{
		std::mutex Lock;
		bool Ready = false;
		std::map<uint32_t, uint32_t> Free; // start -> size, no two adjacent
		std::map<uint32_t, uint32_t> Used; // block address -> (range start is the same)

		// Call with Lock held. The first use maps the memory and enters the whole region as one
		// free range.
		void EnsureReady()
		{
			if (Ready)
				return;
			PlatformMapMemory();
			Free[USER_MEMORY_BASE] = PlatformUserMemorySize();
			Ready = true;
		}
	};

	FPartition& Partition()
	{
		static FPartition P;
		return P;
	}

	uint32_t AlignUp(uint32_t V, uint32_t A) { return (V + A - 1) & ~(A - 1); }
}

void* PlatformPartitionAlloc(uint32_t Size, uint32_t Align)
{
	if (Size == 0)
		return nullptr;
	if (Align < 16 || (Align & (Align - 1)))
		Align = 16;
	FPartition& P = Partition();
	std::lock_guard<std::mutex> Guard(P.Lock);
	P.EnsureReady();
	uint64_t Need = AlignUp(Size, 16);
	for (auto It = P.Free.begin(); It != P.Free.end(); ++It)
	{
		uint32_t Start = It->first, Len = It->second;
		// Rounds up in 64 bits so that the sum cannot wrap. A range at 0x1010 with Align 0x100
		// gives Base 0x1100, and the 0xF0 bytes skipped stay free as Before.
		uint64_t Base = ((uint64_t)Start + Align - 1) & ~(uint64_t)(Align - 1);
		if (Base + Need > (uint64_t)Start + Len)
			continue;
		uint32_t Before = (uint32_t)(Base - Start);
		uint32_t After = (uint32_t)((uint64_t)Start + Len - (Base + Need));
		P.Free.erase(It);
		if (Before)
			P.Free[Start] = Before;
		if (After)
			P.Free[(uint32_t)(Base + Need)] = After;
		P.Used[(uint32_t)Base] = (uint32_t)Need;
		return PlatformPtr((uint32_t)Base);
	}
	return nullptr;
}

void PlatformPartitionFree(void* Block)
{
	if (!Block)
		return;
	FPartition& P = Partition();
	std::lock_guard<std::mutex> Guard(P.Lock);
	auto It = P.Used.find(PlatformAddr32(Block));
	if (It == P.Used.end())
		return;
	uint32_t Start = It->first, Len = It->second;
	P.Used.erase(It);
	// Next is the first free range above the block. Joining it, then the one below, keeps free
	// ranges from touching: a block freed between two of them leaves one entry.
	auto Next = P.Free.lower_bound(Start);
	if (Next != P.Free.end() && Next->first == Start + Len)
	{
		Len += Next->second;
		Next = P.Free.erase(Next);
	}
	if (Next != P.Free.begin())
	{
		auto Prev = std::prev(Next);
		if (Prev->first + Prev->second == Start)
		{
			Prev->second += Len;
			return;
		}
	}
	P.Free[Start] = Len;
}

uint32_t PlatformPartitionLargestFree()
{
	FPartition& P = Partition();
	std::lock_guard<std::mutex> Guard(P.Lock);
	P.EnsureReady();
	uint32_t Best = 0;
	for (auto& [Start, Len] : P.Free)
		if (Len > Best)
			Best = Len;
	return Best;
}

bool PlatformProbeFreeBlock(uint32_t Size)
{
	if (Size == 0)
		return false;
	void* B = PlatformPartitionAlloc(Size);
	if (!B)
		return false;
	PlatformPartitionFree(B);
	return true;
}
