#include "platform/VectorUnit.h"
#include "platform/ImageSection.h"

#include <cstring>

namespace
{
	// xorshift128 state; the hardware generator's sequence is its own. It
	// is in the memory image, as graphics memory is: a boot restored from
	// an image draws on where the boot that saved it stood, and plays the
	// same frames.
	constexpr uint32_t LoadState[4] = {0x12345678u, 0x9ABCDEF0u, 0x0F1E2D3Cu, 0x4B5A6978u};
	ENGINE_IMAGE_DATA constinit uint32_t S[4] = {LoadState[0], LoadState[1], LoadState[2], LoadState[3]};
}

uint32_t PlatformVfpuRandomWord()
{
	uint32_t T = S[3];
	uint32_t U = S[0];
	S[3] = S[2];
	S[2] = S[1];
	S[1] = U;
	T ^= T << 11;
	T ^= T >> 8;
	S[0] = T ^ U ^ (U >> 19);
	return S[0];
}

float PlatformVfpuRandomFloat12()
{
	uint32_t Bits = 0x3F800000u | (PlatformVfpuRandomWord() >> 9);
	float F;
	memcpy(&F, &Bits, 4);
	return F;
}

void PlatformVfpuSeed(uint32_t Seed)
{
	S[0] = Seed ? Seed : 1u;
	S[1] = Seed * 1812433253u + 1u;
	S[2] = S[1] * 1812433253u + 2u;
	S[3] = S[2] * 1812433253u + 3u;
}

void PlatformVfpuRestart()
{
	memcpy(S, LoadState, sizeof(S));
}

void PlatformDmaCopy(void* Dest, const void* Src, size_t Count)
{
	memcpy(Dest, Src, Count);
}

void PlatformDcacheWritebackAll()
{
}

void PlatformDcacheWritebackInvalidateRange(void*, size_t)
{
}
