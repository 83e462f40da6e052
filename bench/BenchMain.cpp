#include "core/Crc.h"
#include "core/HeapAllocator.h"
#include "platform/MemoryMap.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
	PlatformMapMemory();
	InitCrcTables();
	InitEngineHeap();
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
