#pragma once
#include "core/base/Crc.h"
#include "core/base/HeapAllocator.h"
#include "core/base/PoolAllocator.h"
#include "platform/MemoryMap.h"

// Brings the engine heap up as a boot pass does. Calling it again starts a
// fresh pass: the pools and spare chunks of the previous one are dropped
// first, and the boot feedback context forgets its lists.
// The test program's heap is 16 MiB, leaving the rest of the user partition
// to the tests' own heaps; with ModuleHeapSetting in the environment it is
// sized from the partition as a module's entry sizes it (a test that boots
// a whole mission runs itself in a fresh process with that setting).
void StartEngineMemory();
inline constexpr char ModuleHeapSetting[] = "QOR_TEST_MODULE_HEAP";
