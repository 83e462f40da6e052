#include "tests/support/EngineFixture.h"
#include "core/base/OutputDevice.h"
#include "core/config/URL.h"
#include "core/containers/Name.h"
#include "core/object/CoreStartup.h"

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
		// The core's stacks keep their top chunks between uses: those lie
		// in the old heap too.
		FreeCoreMemStacks();
		BootFeedback().ForgetLists();
		// The URL defaults' texts live in the string pool just reset: a
		// later assignment would give the old blocks to the new pool.
		FURL::ForgetDefaults();
	}
	InitCrcTables();
	// Leave part of the user partition to the tests' own heaps; a test
	// that needs a larger engine heap starts a fresh process with it.
	if (EngineHeapSize == 0)
	{
		const char* Mb = getenv("QOR_TEST_ENGINE_HEAP_MB");
		const int Asked = Mb ? atoi(Mb) : 0;
		EngineHeapSize = (Asked >= 16 && Asked <= 20 ? Asked : 16) * 1024 * 1024;
	}
	InitEngineHeap();
}
