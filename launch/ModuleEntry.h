#pragma once
#include "core/base/Types.h"

// The module entry: measures the memory the system can still give, splits
// it between the C runtime's heap and the engine heap, and runs the main
// thread "user_main".

// Bytes kept back for the system (the offline build keeps less).
constexpr INT SYSTEM_RESERVE_ONLINE = 0xCB000;
constexpr INT SYSTEM_RESERVE_OFFLINE = 0x8B000;
// The part of the C heap left to the C runtime's own allocator.
constexpr INT C_RUNTIME_RESERVE = 0x80000;
// The stack of "user_main": the console's 0x4B000 bytes are far too few
// for the host's libraries, so the host gives it at least 8 MiB.
constexpr INT USER_MAIN_STACK = 8 * 1024 * 1024;

// The C heap's size in KiB, as the module entry computed it. The host's C
// runtime does not take it from the user partition: only the engine heap
// does, from the partition's start.
extern INT CHeapSizeKiB;

// 1 when the system can give one block of Size bytes now, -1 otherwise.
// A size of 0 or below can always be had.
INT ProbeFreeBlock(INT Size);

typedef INT (*FFreeBlockProbe)(INT Size);
// The largest size the probe accepts, found by steps of 1 MiB that halve
// after each refusal; exact to the byte.
INT FindLargestFreeBlock(FFreeBlockProbe Probe);

struct FModuleMemorySizes
{
	INT Available; // what is left after the system's share, in whole KiB
	INT CHeapKiB;
	INT EngineHeapBytes; // before alignment
};
// The split of the largest free block. Nothing below zero: a block too
// small for the system's share gives sizes of 0.
FModuleMemorySizes ComputeModuleMemory(INT LargestBlock, UBOOL Offline);

typedef INT (*FModuleMain)(INT ArgC, const TCHAR* const* ArgV);

// The entry: maps the console memory, installs the host's signal
// handlers, sizes the heaps (EngineHeapSize, CHeapSizeKiB) and runs Main
// on "user_main" with the arguments unchanged; answers Main's result. The
// build configuration must be set before.
INT ModuleStart(INT ArgC, const TCHAR* const* ArgV, FModuleMain Main);

// Runs Main on the thread "user_main" and answers its result (or
// EXIT_CODE_FATAL_ERROR when the thread cannot start).
INT RunUserMain(INT ArgC, const TCHAR* const* ArgV, FModuleMain Main);
