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
		return (Width * PlatformGeTextureBits(Format) + 7) / 8;
	}

	void DecodeDxt(uint32_t Format, const FGeTextureLevel& L, const uint8_t* P, uint32_t* Out)
	{
		const uint32_t W = 1u << L.Log2Width, H = 1u << L.Log2Height;
		const uint32_t Stride = PlatformGeTextureStride(Format, L.BufferWidth);
		const uint32_t Bytes = DxtBlockBytes(Format);
		uint32_t Block[16];
		for (uint32_t By = 0; By < H; By += 4)
			for (uint32_t Bx = 0; Bx < W; Bx += 4)
			{
				const uint8_t* Src = P + (By / 4) * Stride + (Bx / 4) * Bytes;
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
	if (!Swizzled)
		return (H - 1) * Stride + Row;
	return ((H - 1) / 8) * Stride * 8 + ((Row + 15) / 16) * 128;
}

void PlatformGeDecodeLevel(uint32_t Format, bool Swizzled, const FGeTextureLevel& L, const uint8_t* P, const FGeClutLookup& Lookup, uint32_t* Out)
{
	const uint32_t W = 1u << L.Log2Width, H = 1u << L.Log2Height;
	if (!PlatformGeTextureBits(Format))
	{
		// Formats 11 to 15 have no texels: transparent black.
		memset(Out, 0, (size_t)W * H * sizeof(uint32_t));
		return;
	}
	if (IsDxt(Format))
	{
		DecodeDxt(Format, L, P, Out);
		return;
	}
	const uint32_t Stride = PlatformGeTextureStride(Format, L.BufferWidth);
	if (!Swizzled)
	{
		for (uint32_t y = 0; y < H; y++)
			PlatformGeDecodeRow(Format, P + (size_t)y * Stride, W, Lookup, Out + (size_t)y * W);
		return;
	}
	// Gathers each row's 16-byte pieces from their blocks.
	const uint32_t Pieces = (RowBytes(Format, W) + 15) / 16;
	const uint32_t BlocksPerBand = Stride / 16;
	uint8_t Row[512 * 4];
	for (uint32_t y = 0; y < H; y++)
	{
		const uint8_t* Band = P + (size_t)(y / 8) * BlocksPerBand * 128 + (y % 8) * 16;
		for (uint32_t i = 0; i < Pieces; i++)
			memcpy(Row + i * 16, Band + (size_t)i * 128, 16);
		PlatformGeDecodeRow(Format, Row, W, Lookup, Out + (size_t)y * W);
	}
}
