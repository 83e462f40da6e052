#pragma once
#include <cstddef>
#include <cstdint>

// Services of the vector unit and the DMA controller that the core uses.

// One word of the vector unit's random generator.
uint32_t PlatformVfpuRandomWord();
// A random float in [1, 2) from the same generator.
float PlatformVfpuRandomFloat12();
// Reseeds the vector unit's generator (tests).
void PlatformVfpuSeed(uint32_t Seed);
// Puts the generator back to its state at load, where a freshly started
// executable's draws begin (tests that play a run as the executable does).
void PlatformVfpuRestart();

// DMA memory copy; the data cache steps are kept as calls so that callers
// read as the console code does.
void PlatformDmaCopy(void* Dest, const void* Src, size_t Count);
void PlatformDcacheWritebackAll();
void PlatformDcacheWritebackInvalidateRange(void* Address, size_t Size);
