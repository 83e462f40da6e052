/*
 * Works out how a texture level lies in memory and turns its bytes into 32-bit texels. Stride,
 * span and bands follow from the format, the swizzling and the level's sizes, and the row decoder
 * steps through the bytes by the same stride, so the three must stay in agreement. Whole levels go
 * through the row decoder too, so decoding by bands gives the same texels.
 */
#include "platform/graphics/GeTextureDecode.h"

#include "platform/graphics/GeMemory.h"

#include <cstring>

namespace
{
	bool IsDxt(uint32_t Format)
	{
		return Format >= GE_TFMT_DXT1 && Format <= GE_TFMT_DXT5;
	}

	uint32_t DxtBlockBytes(uint32_t Format)
	{
		return Format == GE_TFMT_DXT1 ? 8 : 16;
	}

	uint32_t RowBytes(uint32_t Format, uint32_t Width)
	{
		// Rounds up to whole bytes: one texel of 4 bits still takes 1 byte.
		return (Width * PlatformGeTextureBits(Format) + 7) / 8;
	}

	// Block rows From to To (texel rows, multiples of 4 or the whole level).
	void DecodeDxt(uint32_t Format, const FGeTextureLevel& L, const uint8_t* P, uint32_t From, uint32_t To, uint32_t* Out)
	{
		const uint32_t W = 1u << L.Log2Width, H = 1u << L.Log2Height;
		const uint32_t Stride = PlatformGeTextureStride(Format, L.BufferWidth);
		const uint32_t Bytes = DxtBlockBytes(Format);
		uint32_t Block[16];
		for (uint32_t By = From; By < To; By += 4)
			for (uint32_t Bx = 0; Bx < W; Bx += 4)
			{
				const uint8_t* Src = P + (By / 4) * Stride + (Bx / 4) * Bytes;
				// Both sizes are powers of two, so from 4 up they are multiples of 4 and no block
				// crosses the level's edge.
				if (W >= 4 && H >= 4)
				{
					PlatformGeDecodeDxtBlock(Format, Src, Out + By * W + Bx, W);
					continue;
				}
				// A level narrower or lower than a block uses its top-left part.
				PlatformGeDecodeDxtBlock(Format, Src, Block, 4);
				for (uint32_t y = 0; y < 4 && By + y < H; y++)
					for (uint32_t x = 0; x < 4 && Bx + x < W; x++)
						Out[(By + y) * W + Bx + x] = Block[y * 4 + x];
			}
	}
} // namespace

// The result points either into console memory or into Scratch, where the next call with the same
// Scratch may overwrite it. A span running past the last 28-bit address is copied.
const uint8_t* PlatformGeLevelBytes(uint32_t Address, uint32_t Span, std::vector<uint8_t>* Scratch)
{
	if (const uint8_t* P = PlatformGeBytes(Address, Span); P && (uint64_t)Address + Span <= (uint64_t)GE_ADDRESS_MASK + 1)
		return P;
	Scratch->resize(Span);
	PlatformGeReadBytes(Address, Span, Scratch->data());
	return Scratch->data();
}

uint32_t PlatformGeTextureStride(uint32_t Format, uint32_t BufferWidth)
{
	if (IsDxt(Format))
		return (BufferWidth < 4 ? 1 : BufferWidth / 4) * DxtBlockBytes(Format);
	// Rounds down to 16 bytes, but never to 0: 100 texels of 8 bits give 96, and 8 such texels
	// give 16.
	const uint32_t Bytes = (BufferWidth * PlatformGeTextureBits(Format) / 8) & ~15u;
	return Bytes ? Bytes : 16;
}

uint32_t PlatformGeTextureSpan(uint32_t Format, bool Swizzled, const FGeTextureLevel& L)
{
	const uint32_t W = 1u << L.Log2Width, H = 1u << L.Log2Height;
	const uint32_t Stride = PlatformGeTextureStride(Format, L.BufferWidth);
	if (IsDxt(Format))
		return ((H + 3) / 4 - 1) * Stride + ((W + 3) / 4) * DxtBlockBytes(Format);
	const uint32_t Row = RowBytes(Format, W);
	// The last row counts only the bytes its texels use, not a full stride.
	if (!Swizzled)
		return (H - 1) * Stride + Row;
	// Swizzled blocks hold 16 bytes by 8 rows, 128 in all. With 16 rows of 64 bytes and a stride
	// of 128, the first band takes 1024 bytes and the last only its 4 blocks, 512, so 1536.
	return ((H - 1) / 8) * Stride * 8 + ((Row + 15) / 16) * 128;
}

void PlatformGeTextureBands(uint32_t Format, bool Swizzled, const FGeTextureLevel& L, uint32_t* Rows, uint32_t* Bytes)
{
	const uint32_t W = 1u << L.Log2Width, H = 1u << L.Log2Height;
	const uint32_t Stride = PlatformGeTextureStride(Format, L.BufferWidth);
	// A band's rows read only the band's bytes when a row (a row of blocks,
	// a swizzled band's pieces) fits in the row distance.
	uint32_t BandRows = H, BandBytes = PlatformGeTextureSpan(Format, Swizzled, L);
	if (IsDxt(Format))
	{
		if (H >= 4 && ((W + 3) / 4) * DxtBlockBytes(Format) <= Stride)
			BandRows = 4, BandBytes = Stride;
	}
	else if (!PlatformGeTextureBits(Format))
	{
		// No texels: one band.
	}
	else if (!Swizzled)
	{
		// A row longer than the stride runs into the next row's bytes, so such a level stays one
		// band.
		if (RowBytes(Format, W) <= Stride)
			BandRows = 1, BandBytes = Stride;
	}
	else if (H >= 8 && (RowBytes(Format, W) + 15) / 16 <= Stride / 16)
		BandRows = 8, BandBytes = Stride * 8;
	*Rows = BandRows;
	*Bytes = BandBytes;
}

// P and Out point at the level's start, not at row First. For DXT formats First must be a multiple
// of 4.
void PlatformGeDecodeRows(uint32_t Format, bool Swizzled, const FGeTextureLevel& L, const uint8_t* P, const FGeClutLookup& Lookup, uint32_t First, uint32_t Count, uint32_t* Out)
{
	const uint32_t W = 1u << L.Log2Width;
	const uint32_t End = First + Count;
	if (!PlatformGeTextureBits(Format))
	{
		// Formats 11 to 15 have no texels: transparent black.
		memset(Out + (size_t)First * W, 0, (size_t)W * Count * sizeof(uint32_t));
		return;
	}
	if (IsDxt(Format))
	{
		DecodeDxt(Format, L, P, First, End, Out);
		return;
	}
	const uint32_t Stride = PlatformGeTextureStride(Format, L.BufferWidth);
	if (!Swizzled)
	{
		for (uint32_t y = First; y < End; y++)
			PlatformGeDecodeRow(Format, P + (size_t)y * Stride, W, Lookup, Out + (size_t)y * W);
		return;
	}
	// Gathers each row's 16-byte pieces from their blocks.
	const uint32_t Pieces = (RowBytes(Format, W) + 15) / 16;
	const uint32_t BlocksPerBand = Stride / 16;
	// Holds the widest row, 512 texels of 4 bytes, so Log2Width must be at most 9.
	uint8_t Row[512 * 4];
	for (uint32_t y = First; y < End; y++)
	{
		// Row 13 lies in band 1 at row 5 of its blocks, 80 bytes in; its next piece is one block,
		// 128 bytes, further.
		const uint8_t* Band = P + (size_t)(y / 8) * BlocksPerBand * 128 + (y % 8) * 16;
		for (uint32_t i = 0; i < Pieces; i++)
			memcpy(Row + i * 16, Band + (size_t)i * 128, 16);
		PlatformGeDecodeRow(Format, Row, W, Lookup, Out + (size_t)y * W);
	}
}

void PlatformGeDecodeLevel(uint32_t Format, bool Swizzled, const FGeTextureLevel& L, const uint8_t* P, const FGeClutLookup& Lookup, uint32_t* Out)
{
	PlatformGeDecodeRows(Format, Swizzled, L, P, Lookup, 0, 1u << L.Log2Height, Out);
}
