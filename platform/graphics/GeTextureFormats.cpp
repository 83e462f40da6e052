/*
 * Turns raw texel, palette and DXT block bytes into 8888 colours, and loads palette memory from
 * guest memory. PlatformGeDecodeRow handles direct and CLUT-index rows, the latter through a
 * lookup whose Palette is already converted; PlatformGeDecodeDxtBlock builds a small colour and
 * alpha table for each block and then picks from it texel by texel. PlatformGeLoadClut goes
 * through PlatformGeReadBytes, which fills unreadable places with 0 instead of failing. The
 * decoders keep no state; the one shared value is the atomic counter that numbers the CLUT loads.
 */
#include "platform/graphics/GeTextureFormats.h"

#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeMemory.h"
#include "platform/graphics/GeState.h"

#include <atomic>
#include <cstring>

namespace
{
	uint32_t Rgba(uint32_t R, uint32_t G, uint32_t B, uint32_t A)
	{
		return R | (G << 8) | (B << 16) | (A << 24);
	}

	uint32_t Read16(const uint8_t* P)
	{
		return (uint32_t)P[0] | ((uint32_t)P[1] << 8);
	}

	uint32_t Read32(const uint8_t* P)
	{
		return Read16(P) | (Read16(P + 2) << 16);
	}

	// The four colours of a DXT colour block. Endpoints are 565 with blue in
	// the low bits. With the first endpoint not above the second the block
	// has three colours and black, transparent only in DXT1.
	void DxtColours(const uint8_t* Block, bool Dxt1, uint32_t* Colours)
	{
		const uint32_t C0 = Read16(Block + 4);
		const uint32_t C1 = Read16(Block + 6);
		uint32_t Ch[2][3];
		const uint32_t Ends[2] = {C0, C1};
		for (int i = 0; i < 2; i++)
		{
			// Read as a 5650 pixel, red and blue change places.
			const uint32_t Wide = GeUnpackPixel(Ends[i], GE_PSM_5650);
			Ch[i][0] = (Wide >> 16) & 0xFF;
			Ch[i][1] = (Wide >> 8) & 0xFF;
			Ch[i][2] = Wide & 0xFF;
		}
		Colours[0] = Rgba(Ch[0][0], Ch[0][1], Ch[0][2], 255);
		Colours[1] = Rgba(Ch[1][0], Ch[1][1], Ch[1][2], 255);
		uint32_t Mid[2][3];
		// The order of the raw 565 endpoints picks the mode, so they are compared before widening.
		// The thirds truncate: channel ends 255 and 0 give 170 and 85.
		if (C0 > C1)
		{
			for (int c = 0; c < 3; c++)
			{
				Mid[0][c] = (2 * Ch[0][c] + Ch[1][c]) / 3;
				Mid[1][c] = (Ch[0][c] + 2 * Ch[1][c]) / 3;
			}
			Colours[3] = Rgba(Mid[1][0], Mid[1][1], Mid[1][2], 255);
		}
		else
		{
			for (int c = 0; c < 3; c++)
				Mid[0][c] = (Ch[0][c] + Ch[1][c]) / 2;
			Colours[3] = Dxt1 ? 0u : Rgba(0, 0, 0, 255);
		}
		Colours[2] = Rgba(Mid[0][0], Mid[0][1], Mid[0][2], 255);
	}

	// The eight alpha levels of a DXT5 block.
	void Dxt5Alphas(uint32_t A0, uint32_t A1, uint32_t* Alphas)
	{
		Alphas[0] = A0;
		Alphas[1] = A1;
		if (A0 > A1)
		{
			// Six steps between the ends, in sevenths: A0 = 70 and A1 = 0 give 60, 50, 40, 30, 20,
			// 10.
			for (uint32_t k = 1; k <= 6; k++)
				Alphas[k + 1] = ((7 - k) * A0 + k * A1) / 7;
			return;
		}
		// Four steps in fifths, leaving the last two places for fixed 0 and 255: A0 = 0 and A1 =
		// 100 give 20, 40, 60, 80.
		for (uint32_t k = 1; k <= 4; k++)
			Alphas[k + 1] = ((5 - k) * A0 + k * A1) / 5;
		Alphas[6] = 0;
		Alphas[7] = 255;
	}
} // namespace

uint32_t PlatformGeDirectColour(uint32_t Format, uint32_t Texel)
{
	switch (Format)
	{
	case GE_TFMT_5650:
		return PlatformGeColour5650(Texel & 0xFFFF);
	case GE_TFMT_5551:
		return PlatformGeColour5551(Texel & 0xFFFF);
	case GE_TFMT_4444:
		return PlatformGeColour4444(Texel & 0xFFFF);
	default:
		return Texel;
	}
}

uint32_t PlatformGeTextureBits(uint32_t Format)
{
	static const uint8_t Bits[11] = {16, 16, 16, 32, 4, 8, 16, 32, 4, 8, 8};
	return Format < 11 ? Bits[Format] : 0;
}

void PlatformGeDecodeRow(uint32_t Format, const uint8_t* Raw, uint32_t Width, const FGeClutLookup& L, uint32_t* Out)
{
	// Start is ORed in but Offset is added, and Wrap then keeps the result inside Palette. With
	// Shift 0, Mask 0xFF, Start 0x100, Offset 16 and Wrap 0x1FF, index 0x12 reads entry 0x122.
	auto Entry = [&L](uint32_t Index) { return L.Palette[((((Index >> L.Shift) & L.Mask) | L.Start) + L.Offset) & L.Wrap]; };
	switch (Format)
	{
	case GE_TFMT_5650:
		for (uint32_t x = 0; x < Width; x++)
			Out[x] = PlatformGeColour5650(Read16(Raw + 2 * x));
		break;
	case GE_TFMT_5551:
		for (uint32_t x = 0; x < Width; x++)
			Out[x] = PlatformGeColour5551(Read16(Raw + 2 * x));
		break;
	case GE_TFMT_4444:
		for (uint32_t x = 0; x < Width; x++)
			Out[x] = PlatformGeColour4444(Read16(Raw + 2 * x));
		break;
	case GE_TFMT_8888:
		for (uint32_t x = 0; x < Width; x++)
			Out[x] = Read32(Raw + 4 * x);
		break;
	case GE_TFMT_CLUT4:
	{
		// The low nibble is the left texel.
		uint32_t Map[16];
		for (uint32_t i = 0; i < 16; i++)
			Map[i] = Entry(i);
		for (uint32_t x = 0; x < Width; x++)
			Out[x] = Map[(Raw[x >> 1] >> ((x & 1) * 4)) & 0xF];
		break;
	}
	case GE_TFMT_CLUT8:
	{
		// All 256 indices are resolved up front, whatever Width is, so Palette must be valid even
		// for a short row.
		uint32_t Map[256];
		for (uint32_t i = 0; i < 256; i++)
			Map[i] = Entry(i);
		for (uint32_t x = 0; x < Width; x++)
			Out[x] = Map[Raw[x]];
		break;
	}
	case GE_TFMT_CLUT16:
		for (uint32_t x = 0; x < Width; x++)
			Out[x] = Entry(Read16(Raw + 2 * x));
		break;
	case GE_TFMT_CLUT32:
		for (uint32_t x = 0; x < Width; x++)
			Out[x] = Entry(Read32(Raw + 4 * x));
		break;
	default:
		memset(Out, 0, Width * sizeof(uint32_t));
		break;
	}
}

void PlatformGeDecodeDxtBlock(uint32_t Format, const uint8_t* Block, uint32_t* Out, uint32_t Pitch)
{
	uint32_t Colours[4];
	DxtColours(Block, Format == GE_TFMT_DXT1, Colours);
	uint32_t Alphas[8];
	uint64_t AlphaBits = 0;
	if (Format == GE_TFMT_DXT5)
	{
		Dxt5Alphas(Block[14], Block[15], Alphas);
		// The 48 index bits follow the two alpha ends, three bits a texel from the low end: the
		// texel at x = 1, y = 2 starts at bit 27.
		AlphaBits = (uint64_t)Read32(Block + 8) | ((uint64_t)Read16(Block + 12) << 32);
	}
	for (uint32_t y = 0; y < 4; y++)
	{
		const uint32_t Indices = Block[y];
		for (uint32_t x = 0; x < 4; x++)
		{
			uint32_t C = Colours[(Indices >> (2 * x)) & 3];
			if (Format == GE_TFMT_DXT3)
			{
				// Four bits a texel, widened by repeating them.
				const uint32_t A = (Read16(Block + 8 + 2 * y) >> (4 * x)) & 0xF;
				C = (C & 0xFFFFFFu) | ((A * 17) << 24);
			}
			else if (Format == GE_TFMT_DXT5)
				C = (C & 0xFFFFFFu) | (Alphas[(AlphaBits >> (12 * y + 3 * x)) & 7] << 24);
			Out[y * Pitch + x] = C;
		}
	}
}

namespace
{
	// Up to the next multiple of Unit, at most Size.
	uint32_t ToBoundary(uint64_t Address, uint32_t Size, uint32_t Unit)
	{
		// Unit must be a power of two. An address already on a boundary gives a full Unit, never
		// 0, so the loops in PlatformGeReadBytes advance: 0x1FF8 with Unit 4096 gives 8.
		const uint64_t N = Unit - (Address & (Unit - 1));
		return N < Size ? (uint32_t)N : Size;
	}

	const uint8_t* Readable(uint64_t Address, uint32_t Size)
	{
		// The sum is taken in 64 bits and tested before Address is cut to 32, so a range past the
		// 28-bit space cannot wrap round to low memory.
		return Address + Size <= (uint64_t)GE_ADDRESS_MASK + 1 ? PlatformGeBytes((uint32_t)Address, Size) : nullptr;
	}
} // namespace

void PlatformGeReadBytes(uint64_t Address, uint32_t Size, uint8_t* Out)
{
	// Page by page, and a page that is not wholly readable in 16-byte
	// pieces: no region boundary falls inside one.
	while (Size)
	{
		const uint32_t Page = ToBoundary(Address, Size, 4096);
		if (const uint8_t* P = Readable(Address, Page))
			memcpy(Out, P, Page);
		else
			for (uint32_t Done = 0; Done < Page;)
			{
				const uint32_t N = ToBoundary(Address + Done, Page - Done, 16);
				if (const uint8_t* Q = Readable(Address + Done, N))
					memcpy(Out + Done, Q, N);
				else
					memset(Out + Done, 0, N);
				Done += N;
			}
		Out += Page;
		Address += Page;
		Size -= Page;
	}
}

void PlatformGeLoadClut(FGeState* S)
{
	uint32_t Blocks = S->Regs[GE_CMD_CLOAD] & 0x3F;
	// The register field goes up to 63 blocks; the cap keeps the copy inside S->Clut.
	if (Blocks > sizeof(S->Clut) / 32)
		Blocks = sizeof(S->Clut) / 32;
	const uint32_t Address = GeSplitAddress(S->Regs[GE_CMD_CBP], S->Regs[GE_CMD_CBPH]) & ~0xFu;
	PlatformGeReadBytes(Address, Blocks * 32, S->Clut);
	// One counter serves all states, so loads into different states get different numbers. They
	// start from 1, which leaves 0 to mean no load to FGeTextureUnit's NoteClut.
	static std::atomic<uint64_t> Loads{0};
	S->ClutLoad = Loads.fetch_add(1, std::memory_order_relaxed) + 1;
}
