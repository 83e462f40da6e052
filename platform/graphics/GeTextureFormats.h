#pragma once
#include "platform/graphics/GePixels.h"

#include <cstdint>

struct FGeState;

// Texel and CLUT formats as the graphics engine stores them, turned into
// 8-bit RGBA packed as 0xAABBGGRR (the engine's own 8888 order).

enum EGeTextureFormat : uint32_t
{
	GE_TFMT_5650 = 0,
	GE_TFMT_5551 = 1,
	GE_TFMT_4444 = 2,
	GE_TFMT_8888 = 3,
	GE_TFMT_CLUT4 = 4,
	GE_TFMT_CLUT8 = 5,
	GE_TFMT_CLUT16 = 6,
	GE_TFMT_CLUT32 = 7,
	GE_TFMT_DXT1 = 8,
	GE_TFMT_DXT3 = 9,
	GE_TFMT_DXT5 = 10,
};

// The 16-bit texel formats are the frame-buffer pixel formats
// (GePixels.h), 5650 texels opaque. Inline: the decoders call them once a
// texel.
inline uint32_t PlatformGeColour5650(uint32_t T)
{
	return GeUnpackPixel(T, GE_PSM_5650) | 0xFF000000u;
}
inline uint32_t PlatformGeColour5551(uint32_t T)
{
	return GeUnpackPixel(T, GE_PSM_5551);
}
inline uint32_t PlatformGeColour4444(uint32_t T)
{
	return GeUnpackPixel(T, GE_PSM_4444);
}
// One texel or CLUT entry of the direct formats 0..3 (the low 16 bits for
// the 16-bit ones).
uint32_t PlatformGeDirectColour(uint32_t Format, uint32_t Texel);

// Bits per texel of a texture format (4, 8, 16 or 32); DXT1 counts 4 and
// DXT3/DXT5 8. Formats above 10 read as 0.
uint32_t PlatformGeTextureBits(uint32_t Format);

// Width texels of one row of raw texels of a direct or CLUT-index format
// into Out. CLUT indices go through Lookup: the index's entry number as
// the CLUT mode gives it, applied to Palette (already in 8888).
struct FGeClutLookup
{
	// entry = ((((index >> Shift) & Mask) | Start) + Offset) & Wrap
	uint32_t Shift, Mask, Start, Offset;
	uint32_t Wrap;           // entries in the CLUT memory minus one (511 or 255)
	const uint32_t* Palette; // Wrap + 1 colours
};
void PlatformGeDecodeRow(uint32_t Format, const uint8_t* Raw, uint32_t Width, const FGeClutLookup& Lookup, uint32_t* Out);

// One 4 x 4 block of DXT1 (8 bytes), DXT3 or DXT5 (16 bytes) in the
// engine's block order (indices before endpoint colours, colour block
// before alpha), into Out with Pitch texels between rows.
void PlatformGeDecodeDxtBlock(uint32_t Format, const uint8_t* Block, uint32_t* Out, uint32_t Pitch);

// CLOAD: copies the CLOAD register's count of 32-byte blocks (at most 32,
// the whole CLUT memory) from CBP/CBPH into the state's CLUT, with a new
// CLOAD number (FGeState::ClutLoad). Bytes the engine cannot read load as 0.
void PlatformGeLoadClut(FGeState* State);

// Size bytes at the 28-bit Address into Out; bytes outside the mapped
// regions (or past the 28-bit space) come out as 0.
void PlatformGeReadBytes(uint64_t Address, uint32_t Size, uint8_t* Out);
