// Stand-in for the game executables: brings up the console memory map and
// the engine heap, exercises the containers and reports.
#include "core/HeapAllocator.h"
#include "core/Map.h"
#include "core/MemoryArchive.h"
#include "core/PoolAllocator.h"
#include "platform/MemoryMap.h"

#include <cstdio>

int main()
{
	PlatformMapMemory();
	InitCrcTables();
	InitEngineHeap();

	TMap<FString, FString> Map;
	for (INT i = 0; i < 1000; i++)
		Map.Add(FString::Printf("Key%d", i), FString::Printf("Value%d", i));
	TArray<BYTE> Bytes;
	FBufferWriter Writer(Bytes);
	Writer << Map;
	TMap<FString, FString> Loaded;
	FBufferReader Reader(Bytes.GetData(), Bytes.Num);
	Reader << Loaded;
	const FString* V = Loaded.Find("KEY500");
	bool Ok = V && *V == "Value500" && !Reader.IsError && Loaded.Num() == 1000;
	printf("engine heap: %u bytes at 0x%08x; user memory %u MiB; map round trip %s\n",
	       EngineHeap.GetSize(), PlatformAddr32(EngineHeap.GetBase()), PlatformUserMemorySize() >> 20,
	       Ok ? "ok" : "FAILED");
	return Ok ? 0 : 1;
}
