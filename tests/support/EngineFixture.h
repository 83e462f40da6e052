#pragma once
#include "core/base/Crc.h"
#include "core/base/HeapAllocator.h"
#include "core/base/PoolAllocator.h"
#include "platform/MemoryMap.h"

// Brings the engine heap up as a boot pass does. Calling it again starts a
// fresh pass: the pools and spare chunks of the previous one are dropped
// first, and the boot feedback context forgets its lists.
void StartEngineMemory();
