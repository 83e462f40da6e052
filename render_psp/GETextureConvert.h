#pragma once
#include "core/base/Types.h"

// Texture data in the graphics engine's own order: texel channel order,
// DXT block order and the swizzled layout (blocks of 16 bytes by 8 rows,
// block after block along the row, band after band). Runs once per
// texture, when the display-list cache takes its mips.
//
// Channel order: package RGBA8 texels are engine colours (0xAARRGGBB as a
// 32-bit value, so blue in byte 0); the graphics engine's 8888 has red in
// byte 0, the byte order of FColor. Palettes are already in that order and
// are not touched here.

// Bytes the work buffer holds: one band of 8 rows of at most this many.
constexpr DWORD GE_SWIZZLE_WORK_BYTES = 32768;
constexpr DWORD GE_SWIZZLE_MAX_ROW_BYTES = GE_SWIZZLE_WORK_BYTES / 8;

// Texture flag: the mip bytes stay as they are.
constexpr DWORD GE_TEXTURE_KEEP_DATA = 0x40;

// Swizzles whole bands of 8 rows in place; rows past the last whole band
// stay as they are. Rows that are not whole 16-byte columns, or wider than
// the work buffer, are refused (counted, nothing changes): answers 0 then,
// else 1.
UBOOL SwizzleTextureInPlace(BYTE* Pixels, DWORD RowBytes, DWORD Rows);

// One mip level as the converter sees it. Data is a block of the engine
// heap (RGBA7 and RGB8 levels get a new one); Swizzled is set by the
// conversion for the levels it left in the swizzled layout, so that they
// are recorded and bound that way and every other level as linear.
struct FGETextureMip
{
	BYTE* Data;
	DWORD DataBytes;
	INT USize;
	INT VSize;
	UBOOL Swizzled;
};

// What the conversion reads and changes of a texture (the texture's Format
// code, its bits per texel, its TextureFlags and its mips).
struct FGETextureData
{
	BYTE Format;
	BYTE BitsPerTexel;
	DWORD TextureFlags;
	INT MipCount;
	FGETextureMip* Mips;
};

// Converts every mip in place; RGBA7 and RGB8 textures become RGB16 (16
// bits a texel). All or nothing: when any mip's data is shorter than its
// size needs (each such mip counted), or the new 16-bit blocks cannot all
// be had, the texture stays as it was. Nothing for keep-data textures or
// formats without a rule.
void ConvertTextureForGE(FGETextureData& Texture);

// A texture bound without the cache's converted copy is drawn from a
// linear copy of its mip 0 in the graphics engine's order: RGB8 (three
// bytes, blue first) and RGB16 as 5650 texels (red in the low bits), RGBA8
// and RGBA7 as 8888 texels (red first; RGBA7's channels doubled). Bytes
// the copy of Texels texels takes, 0 for formats bound as they lie.
QWORD GEDirectTexelCopyBytes(BYTE Format, QWORD Texels);
// Bytes the engine's texels of such a format take (the source).
QWORD GEDirectTexelSourceBytes(BYTE Format, QWORD Texels);
// Writes the copy of Texels texels into Out (GEDirectTexelCopyBytes of
// them); nothing for other formats.
void ConvertTexelsForDirectBind(BYTE Format, const BYTE* In, QWORD Texels, BYTE* Out);

// The graphics engine reads a linear 8-bit level at least 16 texels a row:
// one narrower than that is bound from a copy whose rows lie 16 bytes
// apart. Bytes such a copy of a Width x Height level takes, 0 when the
// level is not that narrow.
QWORD GENarrow8RowsCopyBytes(INT Width, INT Height);
// Writes that copy of the level's Height rows of Width bytes into Out
// (GENarrow8RowsCopyBytes of it), the rest of each row zero.
void CopyNarrow8Rows(const BYTE* In, INT Width, INT Height, BYTE* Out);

// Whether ConvertTextureForGE swizzles a level of the format and size: the
// paletted narrow levels (P8 under 16 texels, 4-bit under 32) and any
// level of fewer than 8 rows stay linear.
UBOOL GETextureLevelSwizzled(BYTE Format, INT USize, INT VSize);

struct FGETextureErrors
{
	DWORD RowsTooWide; // swizzles refused (too wide, or not whole columns)
	DWORD ShortData;   // mips whose data did not cover their size
};
FGETextureErrors GETextureErrorCounts();
