/*
 * Copies a hit onto a memory stack as a chain's new head, without changing the older records.
 */
#include "engine/level/CheckResult.h"
#include "core/base/PoolAllocator.h"

#include <new>

FCheckResult* PushCheckResult(FMemStack& Mem, const FCheckResult& Hit, FCheckResult* Chain)
{
	void* Block = Mem.PushBytes(sizeof(FCheckResult), 16);
	if (!Block)
		return nullptr;
	FCheckResult* Record = new (Block) FCheckResult(Hit);
	Record->Next = Chain;
	return Record;
}
