#pragma once

#include <cstdint>

// Where the graphics library hands a finished list to the graphics engine:
// the engine walks the list from StartAddress (a console address, cached
// or through the uncached alias) until it ends; a StallAddress other than
// 0 stops it there. The library calls it for every list it runs.
void PlatformGeRunList(uint32_t StartAddress, uint32_t StallAddress);

// Called with the same arguments for every list run (tests watch the
// order of lists with it); null removes it.
using FGeRunObserver = void (*)(uint32_t StartAddress, uint32_t StallAddress);
void PlatformGeSetRunObserver(FGeRunObserver Observer);
