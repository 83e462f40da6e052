#include "platform/graphics/GeTextureUnit.h"

#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeState.h"

// Until the sampler is built every texel is opaque white and the texture
// function passes the fragment colour through.
struct FGeTextureUnit::FImpl
{
};

FGeTextureUnit::FGeTextureUnit() : Impl(new FImpl)
{
}

FGeTextureUnit::~FGeTextureUnit()
{
	delete Impl;
}

bool FGeTextureUnit::Bind(const FGeState& State)
{
	return PlatformGeRegOn(State, GE_CMD_TME);
}

uint32_t FGeTextureUnit::Sample(float U, float V, float Lod) const
{
	(void)U;
	(void)V;
	(void)Lod;
	return 0xFFFFFFFFu;
}

void FGeTextureUnit::Flush()
{
}

void FGeTextureUnit::MemoryWritten(uint32_t Address, uint32_t Size)
{
	(void)Address;
	(void)Size;
}

uint32_t PlatformGeTextureFunction(const FGeState& State, uint32_t Texel, uint32_t Fragment)
{
	(void)State;
	(void)Texel;
	return Fragment;
}
