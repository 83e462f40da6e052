#pragma once
#include "core/base/Types.h"

// Random numbers: the vector unit's generator, a fast linear congruential
// one for effects, and the C library's generator that SeedRandom seeds.

INT RandomInt();
FLOAT RandomFloat();
FLOAT FastRandomFloat();
FLOAT Fractional(FLOAT Value);
void SeedRandom(INT Seed);
// The C library's own generator that SeedRandom seeds: 0 to 0x7fffffff.
INT CRandom();
// Puts FastRandomFloat's seed back to its value at load (tests).
void ResetFastRandomSeed();
