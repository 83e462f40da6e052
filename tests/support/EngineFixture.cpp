#include "tests/support/EngineFixture.h"

void StartEngineMemory()
{
	PlatformMapMemory();
	if (GlobalAllocator == &EngineHeap)
	{
		ResetCorePools();
		FMemStack::FreeSpareChunks();
	}
	InitCrcTables();
	// Leave part of the user partition to the tests' own heaps.
	if (EngineHeapSize == 0)
		EngineHeapSize = 16 * 1024 * 1024;
	InitEngineHeap();
}
