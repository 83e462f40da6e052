#pragma once
// Textures written by hand into graphics memory and read through a texture
// unit bound to registers the test sets.
#include "platform/MemoryMap.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeState.h"
#include "platform/graphics/GeTextureFormats.h"
#include "platform/graphics/GeTextureUnit.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>

class GeTextureTest : public testing::Test
{
protected:
	static constexpr uint32_t TEX_AT = EDRAM_BASE + 0x100000;
	static constexpr uint32_t CLUT_AT = EDRAM_BASE + 0x1F0000;

	FGeState S;
	FGeTextureUnit Unit;
	uint32_t Width = 1, Height = 1;

	void SetUp() override
	{
		PlatformMapMemory();
		PlatformGeResetState(&S);
		S.Regs[GE_CMD_TME] = 1;
	}

	// Writes into graphics memory, telling the texture unit as the drawing
	// stage does; Poke does not tell it.
	void Put(uint32_t Address, const void* Bytes, size_t Size)
	{
		Poke(Address, Bytes, Size);
		Unit.MemoryWritten(Address, (uint32_t)Size);
	}
	static void Poke(uint32_t Address, const void* Bytes, size_t Size) { memcpy(PlatformPtr(Address), Bytes, Size); }
	void Fill(uint32_t Address, uint8_t Byte, size_t Size)
	{
		memset(PlatformPtr(Address), Byte, Size);
		Unit.MemoryWritten(Address, (uint32_t)Size);
	}

	// Level Level of a texture: address (TBP, TBW high bits), buffer width
	// and log2 sizes; the format and layout go to every level.
	void Level(int Level, uint32_t Address, uint32_t Log2W, uint32_t Log2H, uint32_t BufferWidth)
	{
		S.Regs[GE_CMD_TBP0 + Level] = Address & 0xFFFFFF;
		S.Regs[GE_CMD_TBW0 + Level] = ((Address >> 24) << 16) | BufferWidth;
		S.Regs[GE_CMD_TSIZE0 + Level] = (Log2H << 8) | Log2W;
		if (Level == 0)
		{
			Width = 1u << Log2W;
			Height = 1u << Log2H;
		}
	}
	void Texture(uint32_t Format, uint32_t Address, uint32_t Log2W, uint32_t Log2H, uint32_t BufferWidth, bool Swizzled = false)
	{
		S.Regs[GE_CMD_TPSM] = Format;
		S.Regs[GE_CMD_TMODE] = Swizzled ? 1 : 0;
		Level(0, Address, Log2W, Log2H, BufferWidth);
	}
	// Loads Bytes into the CLUT as a CLOAD of enough blocks would.
	void Clut(const void* Bytes, size_t Size, uint32_t Mode)
	{
		Put(CLUT_AT, Bytes, Size);
		S.Regs[GE_CMD_CBP] = CLUT_AT & 0xFFFFFF;
		S.Regs[GE_CMD_CBPH] = (CLUT_AT >> 24) << 16;
		S.Regs[GE_CMD_CLOAD] = (uint32_t)(Size + 31) / 32;
		PlatformGeLoadClut(&S);
		S.Regs[GE_CMD_CMODE] = Mode;
	}
	// The texel at (x, y) of level 0, sampled at its centre with the
	// nearest filter.
	uint32_t At(int X, int Y)
	{
		return Unit.Sample(((float)X + 0.5f) / (float)Width, ((float)Y + 0.5f) / (float)Height, 0.f);
	}
	std::vector<uint32_t> All()
	{
		std::vector<uint32_t> Out;
		for (uint32_t y = 0; y < Height; y++)
			for (uint32_t x = 0; x < Width; x++)
				Out.push_back(At((int)x, (int)y));
		return Out;
	}

public:
	static uint32_t Rgba(uint32_t R, uint32_t G, uint32_t B, uint32_t A) { return R | (G << 8) | (B << 16) | (A << 24); }
	static uint32_t Widen5(uint32_t V) { return (V << 3) | (V >> 2); }
	static uint32_t Widen6(uint32_t V) { return (V << 2) | (V >> 4); }
};
