/*
 * Sizes the two heaps, then runs the program on a thread of its own. ModuleStart probes for the
 * largest free block, lets ComputeModuleMemory split it and stores the results in CHeapSizeKiB and
 * EngineHeapSize before it calls RunUserMain, so Main finds both set. Main's result travels back
 * through an FUserMainStart record shared with the thread.
 */
#include "launch/ModuleEntry.h"
#include "core/base/CoreGlobals.h"
#include "core/base/HeapAllocator.h"
#include "platform/ExitCodes.h"
#include "platform/HostProcess.h"
#include "platform/MemoryMap.h"
#include "platform/SystemEvents.h"
#include "platform/UserPartition.h"

#include <cstdio>

INT CHeapSizeKiB = 0;

namespace
{
	constexpr INT ProbeStart = 1024 * 1024;
	// The console's own stack size of "user_main".
	constexpr INT ConsoleUserMainStack = 0x4B000;

	struct FUserMainStart
	{
		INT ArgC;
		const TCHAR* const* ArgV;
		FModuleMain Main;
		INT Result;
	};

	void* UserMainEntry(void* Arg)
	{
		FUserMainStart* Start = (FUserMainStart*)Arg;
		Start->Result = Start->Main(Start->ArgC, Start->ArgV);
		return nullptr;
	}
}

INT ProbeFreeBlock(INT Size)
{
	if (Size <= 0)
		return 1;
	return PlatformProbeFreeBlock((uint32_t)Size) ? 1 : -1;
}

INT FindLargestFreeBlock(FFreeBlockProbe Probe)
{
	// With 2.5 MiB free, 1 and 2 MiB pass and 3 fails, so Size falls back to 2 MiB and goes on in
	// half steps. The probe must accept 0, or a refusal of the first size would lead below zero.
	SQWORD Size = ProbeStart;
	SQWORD Step = ProbeStart;
	while (Step != 0)
	{
		if (Size <= MAXINT && Probe((INT)Size) > 0)
		{
			Size += Step;
		}
		else
		{
			Size -= Step;
			Step >>= 1;
		}
	}
	return (INT)Size;
}

FModuleMemorySizes ComputeModuleMemory(INT LargestBlock, UBOOL Offline)
{
	SQWORD Reserve = Offline ? SYSTEM_RESERVE_OFFLINE : SYSTEM_RESERVE_ONLINE;
	// A block of 24 MiB offline leaves 24576 - 556 = 24020 KiB, of which the engine heap gets
	// 23508.
	SQWORD Available = ((SQWORD)LargestBlock - Reserve) & ~(SQWORD)0x3FF;
	if (Available < 0)
		Available = 0;
	SQWORD Engine = Available - C_RUNTIME_RESERVE;
	FModuleMemorySizes Sizes;
	Sizes.Available = (INT)Available;
	Sizes.CHeapKiB = (INT)(Available / 1024);
	Sizes.EngineHeapBytes = Engine > 0 ? (INT)Engine : 0;
	return Sizes;
}

INT ModuleStart(INT ArgC, const TCHAR* const* ArgV, FModuleMain Main)
{
	// The signals first: a file-size limit below the graphics memory's file
	// is then a failure with its reason, not the end of the process.
	PlatformInstallSignalHandlers();
	PlatformMapMemory();

	FModuleMemorySizes Sizes = ComputeModuleMemory(FindLargestFreeBlock(&ProbeFreeBlock), IsOfflineBuild());
	CHeapSizeKiB = Sizes.CHeapKiB;
	EngineHeapSize = Sizes.EngineHeapBytes;
	return RunUserMain(ArgC, ArgV, Main);
}

INT RunUserMain(INT ArgC, const TCHAR* const* ArgV, FModuleMain Main)
{
	// Start lives on this stack and Result is read right after the call, so PlatformRunThread must
	// return only once the thread has ended.
	FUserMainStart Start = {ArgC, ArgV, Main, 0};
	size_t Stack = USER_MAIN_STACK > ConsoleUserMainStack ? USER_MAIN_STACK : ConsoleUserMainStack;
	if (!PlatformRunThread("user_main", Stack, &UserMainEntry, &Start, nullptr))
	{
		fprintf(stderr, "Cannot start the main thread\n");
		return EXIT_CODE_FATAL_ERROR;
	}
	return Start.Result;
}
