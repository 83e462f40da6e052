/*
 * Packs texture, palette and mapping settings into command words for the open list. The texture
 * function, map mode and projection mode are also kept in GfxLib, because they share a word with a
 * setting made by another call: the function with the fragment-doubling state, and the two modes
 * with each other. Changing one resends the whole word.
 */
#include "platform/graphics/GfxTextures.h"
#include "platform/graphics/GfxListWriter.h"
#include "platform/graphics/GfxStates.h"

#include <bit>

namespace
{
	uint32_t Log2Size(int Size)
	{
		if (Size <= 1)
			return 0;
		// Rounds up to a power of two and takes its exponent: 100 becomes 128 and gives 7.
		uint32_t Bits = (uint32_t)std::countr_zero(std::bit_ceil((uint32_t)Size));
		return Bits > 15 ? 15 : Bits;
	}

	void EmitTexMap()
	{
		GfxEmitCommand(GE_CMD_TMAP, (GfxLib.TexMapMode & 3) | ((GfxLib.TexProjMapMode & 3) << 8));
	}
}

void PlatformGfxTexMode(int Format, int MaxMips, int MultiClut, int Swizzled)
{
	GfxEmitCommand(GE_CMD_TMODE, ((uint32_t)(MaxMips & 7) << 16) | ((MultiClut & 1) << 8) | (Swizzled & 1));
	GfxEmitCommand(GE_CMD_TPSM, Format & 0xF);
}

void PlatformGfxTexImage(int Level, int Width, int Height, int BufferWidth, uint32_t Address)
{
	if (Level < 0 || Level > 7)
		return;
	GfxEmitCommand(GE_CMD_TBP0 + Level, Address);
	// The address's top byte goes here, above the width, since a command word has room for 24 bits
	// of argument.
	GfxEmitCommand(GE_CMD_TBW0 + Level, ((Address >> 24) << 16) | ((uint32_t)BufferWidth & 0xFFFF));
	GfxEmitCommand(GE_CMD_TSIZE0 + Level, (Log2Size(Height) << 8) | Log2Size(Width));
	PlatformGfxTexFlush();
}

void PlatformGfxTexFunc(int Function, int Components)
{
	GfxLib.TexFunction = (Function & 7) | ((Components & 1) << 8);
	// Bit 16 belongs to GFX_FRAGMENT_2X, so the state is read back here; otherwise a new function
	// would switch doubling off.
	bool Doubled = PlatformGfxGetStatus(GFX_FRAGMENT_2X);
	GfxEmitCommand(GE_CMD_TFUNC, GfxLib.TexFunction | (Doubled ? 0x10000 : 0));
}

void PlatformGfxTexEnvColour(uint32_t Colour)
{
	GfxEmitCommand(GE_CMD_TEC, Colour & 0xFFFFFF);
}

void PlatformGfxTexFilter(int Minify, int Magnify)
{
	GfxEmitCommand(GE_CMD_TFLT, (Minify & 7) | ((Magnify & 7) << 8));
}

void PlatformGfxTexWrap(int U, int V)
{
	GfxEmitCommand(GE_CMD_TWRAP, (U & 1) | ((V & 1) << 8));
}

void PlatformGfxTexScale(float U, float V)
{
	GfxEmitFloat(GE_CMD_USCALE, U);
	GfxEmitFloat(GE_CMD_VSCALE, V);
}

void PlatformGfxTexOffset(float U, float V)
{
	GfxEmitFloat(GE_CMD_UOFFSET, U);
	GfxEmitFloat(GE_CMD_VOFFSET, V);
}

void PlatformGfxTexLevelMode(int Mode, float Bias)
{
	// Bias in sixteenths of a level, truncated towards zero and kept in a signed byte: 1.5 gives
	// 24, and -0.5 gives -8, stored as 0xF8.
	int Sixteenths = (int)(Bias * 16.0f);
	Sixteenths = Sixteenths < -128 ? -128 : (Sixteenths > 127 ? 127 : Sixteenths);
	GfxEmitCommand(GE_CMD_TLEVEL, ((uint32_t)(Sixteenths & 0xFF) << 16) | (Mode & 3));
}

void PlatformGfxTexSlope(float Slope)
{
	GfxEmitFloat(GE_CMD_TSLOPE, Slope);
}

void PlatformGfxTexFlush()
{
	GfxEmitCommand(GE_CMD_TFLUSH, 0);
}

void PlatformGfxTexSync()
{
	GfxEmitCommand(GE_CMD_TSYNC, 0);
}

void PlatformGfxTexMapMode(int Mode, int LightU, int LightV)
{
	GfxLib.TexMapMode = (uint32_t)Mode & 3;
	EmitTexMap();
	GfxEmitCommand(GE_CMD_TEXSHADELS, (LightU & 3) | ((LightV & 3) << 8));
}

void PlatformGfxTexProjMapMode(int Projection)
{
	GfxLib.TexProjMapMode = (uint32_t)Projection & 3;
	EmitTexMap();
}

void PlatformGfxClutMode(int Format, int Shift, int Mask, int Start)
{
	GfxEmitCommand(GE_CMD_CMODE, (Format & 3) | ((Shift & 0x1F) << 2) | ((Mask & 0xFF) << 8) | ((uint32_t)(Start & 0x1F) << 16));
}

void PlatformGfxClutLoad(int Blocks, uint32_t Address)
{
	GfxEmitCommand(GE_CMD_CBP, Address);
	GfxEmitCommand(GE_CMD_CBPH, (Address >> 24) << 16);
	GfxEmitCommand(GE_CMD_CLOAD, Blocks & 0x3F);
}
