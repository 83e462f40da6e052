#include "tests/support/EngineFixture.h"
#include "core/base/OutputDevice.h"
#include "core/containers/Name.h"

#include <cstdlib>

void StartEngineMemory()
{
	PlatformMapMemory();
	if (GlobalAllocator == &EngineHeap)
	{
		// Nothing may keep memory of the old heap.
		if (NamesInitialized)
			FName::StaticExit();
		ResetCorePools();
		FMemStack::FreeSpareChunks();
		BootFeedback().ForgetLists();
	}
	InitCrcTables();
	// Leave part of the user partition to the tests' own heaps.
	if (EngineHeapSize == 0 && !getenv(ModuleHeapSetting))
		EngineHeapSize = 16 * 1024 * 1024;
	InitEngineHeap();
}
