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
	InitEngineHeap();
}
