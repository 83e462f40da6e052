#pragma once

#include <cstdint>

// Where the graphics library hands a finished list to the graphics engine:
// the engine walks the list from StartAddress (a console address, cached
// or through the uncached alias) until it ends; a StallAddress other than
// 0 stops it there. The library calls it for every list it runs.
//
// The engine runs beside the program, as the console's does: with more
// than one graphics thread (GeWorkers.h) the lists run in the order they
// were handed over on the engine's own thread, and PlatformGeRunList
// returns at once; with one they run on the caller's thread before it
// returns. PlatformGeWaitIdle returns once every list handed over has run
// and drawn everything: whatever reads or writes what the lists read or
// draw (the library's syncs, the display, the CPU's own drawing into the
// frame buffers) waits there first.
void PlatformGeRunList(uint32_t StartAddress, uint32_t StallAddress);
void PlatformGeWaitIdle();

// Called with the same arguments for every list run, on the thread that
// hands it over, in that order (tests watch the order of lists with it);
// null removes it.
using FGeRunObserver = void (*)(uint32_t StartAddress, uint32_t StallAddress);
void PlatformGeSetRunObserver(FGeRunObserver Observer);
