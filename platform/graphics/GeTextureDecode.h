#pragma once
#include "platform/graphics/GeTextureFormats.h"

#include <cstdint>
#include <vector>

// One texture level as the registers place it in memory, and its decoding
// into Width x Height texels of 8888, row after row.
//
// Rows are BufferWidth texels apart, counted in bytes and rounded down to
// a multiple of 16 (at least 16). A swizzled level is stored in blocks of
// 16 bytes by 8 rows, each block's rows one after the other, the blocks
// left to right and then band after band. DXT levels are rows of 4 x 4
// blocks, BufferWidth / 4 blocks apart, never swizzled.

struct FGeTextureLevel
{
	uint32_t Address;     // 28-bit
	uint32_t BufferWidth; // texels
	uint32_t Log2Width, Log2Height;
};

// The byte distance between rows (between rows of blocks for DXT).
uint32_t PlatformGeTextureStride(uint32_t Format, uint32_t BufferWidth);
// How many bytes from the level's address its texels reach.
uint32_t PlatformGeTextureSpan(uint32_t Format, bool Swizzled, const FGeTextureLevel& Level);

// Span bytes at Address: straight from memory when all of them can be
// read, else a copy in Scratch in which the unreadable ones are 0.
const uint8_t* PlatformGeLevelBytes(uint32_t Address, uint32_t Span, std::vector<uint8_t>* Scratch);

// Decodes the level from its bytes (its span of them, as
// PlatformGeLevelBytes gives) into Out: Width x Height texels.
void PlatformGeDecodeLevel(uint32_t Format, bool Swizzled, const FGeTextureLevel& Level, const uint8_t* Bytes, const FGeClutLookup& Lookup, uint32_t* Out);

// A level decodes in bands of *Rows rows, band b from the *Bytes bytes at
// b x *Bytes of its span (the last band's up to the span's end) and from
// no others: single rows, swizzled bands of 8, DXT rows of blocks, or the
// whole level as one band where rows overlap.
void PlatformGeTextureBands(uint32_t Format, bool Swizzled, const FGeTextureLevel& Level, uint32_t* Rows, uint32_t* Bytes);

// Rows First to First + Count - 1 of the level into Out (the level's
// Width x Height texels); for DXT whole rows of blocks.
void PlatformGeDecodeRows(uint32_t Format, bool Swizzled, const FGeTextureLevel& Level, const uint8_t* Bytes, const FGeClutLookup& Lookup, uint32_t First, uint32_t Count, uint32_t* Out);
