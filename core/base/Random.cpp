#include "core/base/Random.h"
#include "platform/ImageSection.h"
#include "platform/VectorUnit.h"

#include <cmath>
#include <cstring>

namespace
{
	ENGINE_IMAGE_DATA DWORD FastSeed = 0;
	ENGINE_IMAGE_DATA DWORD CRandSeed = 1;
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
	FastSeed = FastSeed * 196314165u + 907633515u;
	DWORD Bits = 0x3F800000u | (FastSeed & 0x007FFFFFu);
	FLOAT F;
	memcpy(&F, &Bits, 4);
	return Fractional(F);
}

void ResetFastRandomSeed()
{
	FastSeed = 0;
}

FLOAT Fractional(FLOAT Value)
{
	FLOAT Whole = truncf(Value);
	if (Value < 0.f && Whole != Value)
		Whole -= 1.f;
	return Value - Whole;
}

void SeedRandom(INT Seed)
{
	CRandSeed = (DWORD)Seed;
}

INT CRandom()
{
	CRandSeed = CRandSeed * 1103515245u + 12345u;
	return (INT)(CRandSeed & 0x7FFFFFFFu);
}
