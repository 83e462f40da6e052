/*
 * Draws random numbers from the vector unit and from two linear congruential generators, whose
 * seeds lie in one shared state.
 */
#include "core/base/Random.h"
#include "platform/ImageSection.h"
#include "platform/VectorUnit.h"

#include <cmath>
#include <cstring>

namespace
{
	// The seeds of the fast generator and of the C-style one.
	struct FRandomState
	{
		DWORD FastSeed = 0;
		DWORD CRandSeed = 1;
	};
	ENGINE_IMAGE_DATA constinit FRandomState RandomState;
}

INT RandomInt()
{
	return (INT)(PlatformVfpuRandomWord() & 0x7FFFFFFFu);
}

FLOAT RandomFloat()
{
	return PlatformVfpuRandomFloat12() - 1.f;
}

FLOAT FastRandomFloat()
{
	RandomState.FastSeed = RandomState.FastSeed * 196314165u + 907633515u;
	// The low 23 seed bits fill the mantissa under the exponent of 1.0, so F is at least 1 and
	// below 2.
	DWORD Bits = 0x3F800000u | (RandomState.FastSeed & 0x007FFFFFu);
	FLOAT F;
	memcpy(&F, &Bits, 4);
	return Fractional(F);
}

void ResetFastRandomSeed()
{
	RandomState.FastSeed = 0;
}

FLOAT Fractional(FLOAT Value)
{
	FLOAT Whole = truncf(Value);
	// Steps down to the floor for negatives: -1.25 truncates to -1, becomes -2 and yields 0.75.
	if (Value < 0.f && Whole != Value)
		Whole -= 1.f;
	return Value - Whole;
}

void SeedRandom(INT Seed)
{
	RandomState.CRandSeed = (DWORD)Seed;
}

INT CRandom()
{
	RandomState.CRandSeed = RandomState.CRandSeed * 1103515245u + 12345u;
	return (INT)(RandomState.CRandSeed & 0x7FFFFFFFu);
}
