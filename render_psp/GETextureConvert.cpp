/*
 * Turns texture data into the channel order, block order and swizzled layout that the graphics
 * engine reads. ConvertTextureForGE does this to a whole texture: it checks every mip, gets any
 * new memory it needs, and only then changes data, so a failure leaves the pixels as they were.
 * The direct-bind functions instead write a linear copy into the caller's buffer, which the
 * matching size functions measure beforehand. Refused rows and short mips are counted in one
 * shared record.
 */
#include "render_psp/GETextureConvert.h"
#include "core/base/Memory.h"
#include "engine/render/BitmapMaterial.h"
#include "platform/ImageSection.h"

#include <cstring>

namespace
{
	ENGINE_IMAGE_DATA FGETextureErrors TextureErrors = {};

	// Bytes of one swizzled row of a level, 0 for formats kept linear.
	QWORD SwizzleRowBytes(BYTE Format, INT USize)
	{
		QWORD U = (QWORD)USize;
		switch (Format)
		{
		case TF_P8:
		case TF_KvoRGBA32_8:
			return U;
		case TF_KvoRGBA32_4:
		case TF_KvoP4:
			return U / 2;
		case TF_RGBA8:
			return 4 * U;
		case TF_RGB16:
		// RGBA7 and RGB8 count as the 16-bit texels they are turned into, not at the source size
		// that LevelBytes gives.
		case TF_RGBA7:
		case TF_RGB8:
			return 2 * U;
		default:
			return 0;
		}
	}

	QWORD DxtBlocks(INT USize, INT VSize)
	{
		// Partly covered blocks count whole: 5 x 2 texels take 2 x 1 = 2 blocks.
		return (((QWORD)USize + 3) / 4) * (((QWORD)VSize + 3) / 4);
	}

	// Bytes a level of the format needs as stored.
	QWORD LevelBytes(BYTE Format, INT USize, INT VSize)
	{
		QWORD Texels = (QWORD)USize * (QWORD)VSize;
		switch (Format)
		{
		case TF_P8:
		case TF_KvoRGBA32_8:
			return Texels;
		case TF_KvoRGBA32_4:
		case TF_KvoP4:
			// Two texels share a byte, and an odd count rounds up. HasRule relies on this too: a 1
			// x 1 level must not come out as 0.
			return (Texels + 1) / 2;
		case TF_RGBA8:
		case TF_RGBA7:
			return 4 * Texels;
		case TF_RGB16:
			return 2 * Texels;
		case TF_RGB8:
			return 3 * Texels;
		case TF_DXT1:
			return 8 * DxtBlocks(USize, VSize);
		case TF_DXT3:
		case TF_DXT5:
			return 16 * DxtBlocks(USize, VSize);
		default:
			return 0;
		}
	}

	bool HasRule(BYTE Format)
	{
		return LevelBytes(Format, 1, 1) != 0;
	}

	DWORD LoadWord(const BYTE* P)
	{
		// Copying through memcpy allows any alignment of P.
		DWORD W;
		memcpy(&W, P, 4);
		return W;
	}

	void StoreWord(BYTE* P, DWORD W)
	{
		memcpy(P, &W, 4);
	}

	// Index bits first, then both endpoints as they are: each block's two
	// words change places.
	void ConvertDxt1(BYTE* Data, QWORD Blocks)
	{
		for (QWORD i = 0; i < Blocks; i++, Data += 8)
		{
			QWORD Block;
			memcpy(&Block, Data, 8);
			Block = (Block >> 32) | (Block << 32);
			memcpy(Data, &Block, 8);
		}
	}

	// The colour block in the engine's order, then the four alpha rows.
	void ConvertDxt3(BYTE* Data, QWORD Blocks)
	{
		for (QWORD i = 0; i < Blocks; i++, Data += 16)
		{
			// The alpha half is saved first because the colour half is written over it. Colour
			// endpoints lie at byte 8 and colour indices at byte 12, and the indices go first.
			BYTE Alpha[8];
			memcpy(Alpha, Data, 8);
			StoreWord(Data, LoadWord(Data + 12));
			StoreWord(Data + 4, LoadWord(Data + 8));
			memcpy(Data + 8, Alpha, 8);
		}
	}

	// The colour block, the six alpha index bytes, then the two alpha
	// endpoints.
	void ConvertDxt5(BYTE* Data, QWORD Blocks)
	{
		for (QWORD i = 0; i < Blocks; i++, Data += 16)
		{
			BYTE Alpha[8];
			memcpy(Alpha, Data, 8);
			StoreWord(Data, LoadWord(Data + 12));
			StoreWord(Data + 4, LoadWord(Data + 8));
			// Source bytes 0 and 1 are the alpha endpoints and 2 to 7 the indices; they end up at
			// 14 and 15, and at 8 to 13.
			memcpy(Data + 8, Alpha + 2, 6);
			Data[14] = Alpha[0];
			Data[15] = Alpha[1];
		}
	}

	// Bytes 0 and 2 of every texel change places, two texels at a time.
	void SwapRedBlue32(BYTE* Data, QWORD Texels)
	{
		constexpr QWORD Keep = 0xFF00FF00FF00FF00ull, Low = 0x000000FF000000FFull;
		QWORD i = 0;
		for (; i + 2 <= Texels; i += 2, Data += 8)
		{
			QWORD T;
			memcpy(&T, Data, 8);
			// Keep holds bytes 1 and 3 of both texels in place, so 0x44332211 becomes 0x44112233.
			T = (T & Keep) | ((T >> 16) & Low) | ((T & Low) << 16);
			memcpy(Data, &T, 8);
		}
		// An odd count leaves one texel, handled alone so that nothing past the data is touched.
		if (i < Texels)
		{
			DWORD T = LoadWord(Data);
			StoreWord(Data, (T & 0xFF00FF00u) | ((T >> 16) & 0xFFu) | ((T & 0xFFu) << 16));
		}
	}

	void SwapRedBlue16(BYTE* Data, QWORD Texels)
	{
		for (QWORD i = 0; i < Texels; i++, Data += 2)
		{
			_WORD T;
			memcpy(&T, Data, 2);
			// The six green bits stay and the outer five-bit fields trade places: 0xF800 becomes
			// 0x001F.
			T = (_WORD)((T & 0x07E0) | (T >> 11) | ((T & 0x1F) << 11));
			memcpy(Data, &T, 2);
		}
	}

	_WORD Pack5650(DWORD R, DWORD G, DWORD B)
	{
		// Red takes the low five bits. R 200, G 100, B 50 give 25, 25 and 6, packed as 0x3339.
		return (_WORD)((R >> 3) | ((G >> 2) << 5) | ((B >> 3) << 11));
	}

	DWORD Double7(BYTE C)
	{
		// Stretches 0 to 127 over 0 to 254; from 128 up the doubled value would not fit a byte, so
		// it is held at 255.
		return C >= 128 ? 255 : (DWORD)C * 2;
	}

	// RGBA7 (4 bytes) and RGB8 (3 bytes) texels, blue first, into Out as
	// 16-bit texels; the old block is freed.
	void To5650(FGETextureMip& Mip, BYTE Format, QWORD Texels, _WORD* Out)
	{
		const BYTE* In = Mip.Data;
		DWORD Step = Format == TF_RGBA7 ? 4 : 3;
		for (QWORD i = 0; i < Texels; i++, In += Step)
		{
			// The fourth byte of an RGBA7 texel is dropped, as the 16-bit texel has no alpha.
			if (Format == TF_RGBA7)
				Out[i] = Pack5650(Double7(In[2]), Double7(In[1]), Double7(In[0]));
			else
				Out[i] = Pack5650(In[2], In[1], In[0]);
		}
		// In points into this block, so it can go only after the loop. The mip then owns Out.
		GlobalAllocator->Free(Mip.Data);
		Mip.Data = (BYTE*)Out;
		Mip.DataBytes = (DWORD)(Texels * 2);
	}

	// The 16-bit blocks of every mip, all or none (null, nothing kept).
	_WORD** AllocWideBlocks(const FGETextureData& Texture)
	{
		_WORD** Blocks = (_WORD**)GlobalAllocator->Malloc((DWORD)(sizeof(_WORD*) * (size_t)Texture.MipCount), "GETexture");
		if (!Blocks)
			return nullptr;
		for (INT i = 0; i < Texture.MipCount; i++)
		{
			const FGETextureMip& Mip = Texture.Mips[i];
			Blocks[i] = (_WORD*)GlobalAllocator->Malloc((DWORD)((QWORD)Mip.USize * (QWORD)Mip.VSize * 2), "GETexture");
			if (!Blocks[i])
			{
				// Frees the blocks before the failed one: a failure at i = 2 frees 1, then 0.
				while (i-- > 0)
					GlobalAllocator->Free(Blocks[i]);
				GlobalAllocator->Free(Blocks);
				return nullptr;
			}
		}
		return Blocks;
	}
} // namespace

UBOOL SwizzleTextureInPlace(BYTE* Pixels, DWORD RowBytes, DWORD Rows)
{
	if (RowBytes > GE_SWIZZLE_MAX_ROW_BYTES || RowBytes % 16 != 0)
	{
		TextureErrors.RowsTooWide++;
		return 0;
	}
	BYTE Work[GE_SWIZZLE_WORK_BYTES];
	DWORD Columns = RowBytes / 16;
	for (DWORD Band = 0; Band < Rows / 8; Band++)
	{
		// Each band of eight rows is rewritten as 16-byte columns, one after another. It is copied
		// out first because the output overwrites rows still to be read. With 32-byte rows, the
		// piece at offset 32 (row 1, column 0) moves to 16, and the one at 16 (row 0, column 1) to
		// 128. Rows after the last full band stay linear.
		BYTE* Out = Pixels + (QWORD)Band * 8 * RowBytes;
		memcpy(Work, Out, 8 * RowBytes);
		for (DWORD Column = 0; Column < Columns; Column++)
			for (DWORD Row = 0; Row < 8; Row++, Out += 16)
				memcpy(Out, Work + Row * RowBytes + Column * 16, 16);
	}
	return 1;
}

// Bytes the caller must provide for ConvertTexelsForDirectBind's output; 0 means that the format
// has no such conversion.
QWORD GEDirectTexelCopyBytes(BYTE Format, QWORD Texels)
{
	switch (Format)
	{
	case TF_RGB8:
	case TF_RGB16:
		return 2 * Texels;
	case TF_RGBA8:
	case TF_RGBA7:
		return 4 * Texels;
	default:
		return 0;
	}
}

QWORD GEDirectTexelSourceBytes(BYTE Format, QWORD Texels)
{
	// LevelBytes also knows palette and DXT formats, so the first test limits the answer to the
	// convertible ones. Ten RGB8 texels read 30 bytes and write 20.
	return GEDirectTexelCopyBytes(Format, 1) ? LevelBytes(Format, 1, 1) * Texels : 0;
}

QWORD GENarrow8RowsCopyBytes(INT Width, INT Height)
{
	return Width > 0 && Width < 16 && Height > 0 ? 16 * (QWORD)Height : 0;
}

// Expects a width of 1 to 15. Each row moves to the start of a 16-byte row of its own, and the
// clearing beforehand leaves the rest of it zero.
void CopyNarrow8Rows(const BYTE* In, INT Width, INT Height, BYTE* Out)
{
	memset(Out, 0, (size_t)GENarrow8RowsCopyBytes(Width, Height));
	for (INT Row = 0; Row < Height; Row++)
		memcpy(Out + (size_t)Row * 16, In + (size_t)Row * Width, (size_t)Width);
}

// In is left unchanged and must not overlap Out. Unlike ConvertTextureForGE, this keeps RGBA7 at
// 32 bits with its alpha.
void ConvertTexelsForDirectBind(BYTE Format, const BYTE* In, QWORD Texels, BYTE* Out)
{
	switch (Format)
	{
	case TF_RGB8:
		for (QWORD i = 0; i < Texels; i++, In += 3, Out += 2)
		{
			const _WORD T = Pack5650(In[2], In[1], In[0]);
			memcpy(Out, &T, 2);
		}
		break;
	case TF_RGB16:
		memcpy(Out, In, (size_t)(2 * Texels));
		SwapRedBlue16(Out, Texels);
		break;
	case TF_RGBA8:
		memcpy(Out, In, (size_t)(4 * Texels));
		SwapRedBlue32(Out, Texels);
		break;
	case TF_RGBA7:
		for (QWORD i = 0; i < Texels; i++, In += 4, Out += 4)
		{
			Out[0] = (BYTE)Double7(In[2]);
			Out[1] = (BYTE)Double7(In[1]);
			Out[2] = (BYTE)Double7(In[0]);
			Out[3] = (BYTE)Double7(In[3]);
		}
		break;
	default:
		break;
	}
}

UBOOL GETextureLevelSwizzled(BYTE Format, INT USize, INT VSize)
{
	QWORD RowBytes = USize > 0 ? SwizzleRowBytes(Format, USize) : 0;
	// These limits match what SwizzleTextureInPlace accepts and leave no partial band. A P8 level
	// needs a width of at least 16 and a 4-bit one 32; DXT levels have 0 row bytes and stay
	// linear.
	return RowBytes >= 16 && RowBytes % 16 == 0 && RowBytes <= GE_SWIZZLE_MAX_ROW_BYTES && VSize >= 8 && VSize % 8 == 0;
}

// Meant to run once on a texture's data: a second run would swap the channels back and swizzle
// pixels that are swizzled already.
void ConvertTextureForGE(FGETextureData& Texture)
{
	if ((Texture.TextureFlags & GE_TEXTURE_KEEP_DATA) || Texture.MipCount <= 0 || !Texture.Mips)
		return;
	BYTE Format = Texture.Format;
	if (!HasRule(Format))
		return;
	// A texture is converted whole or not at all: one mip left in the old
	// order would be drawn wrong, or read past its data as 16-bit texels.
	UBOOL Whole = 1;
	for (INT i = 0; i < Texture.MipCount; i++)
	{
		FGETextureMip& Mip = Texture.Mips[i];
		Mip.Swizzled = 0;
		// The sizes are tested before LevelBytes, where a negative one would turn into a huge
		// unsigned number. The loop goes on after a bad mip, so each is counted and every Swizzled
		// flag is cleared.
		if (Mip.USize <= 0 || Mip.VSize <= 0 || !Mip.Data || Mip.DataBytes < LevelBytes(Format, Mip.USize, Mip.VSize))
		{
			TextureErrors.ShortData++;
			Whole = 0;
		}
	}
	if (!Whole)
		return;
	const bool NewBlocks = Format == TF_RGBA7 || Format == TF_RGB8;
	_WORD** Blocks = nullptr;
	// Without memory for every mip the texture keeps its old data and format.
	if (NewBlocks && !(Blocks = AllocWideBlocks(Texture)))
		return;
	for (INT i = 0; i < Texture.MipCount; i++)
	{
		FGETextureMip& Mip = Texture.Mips[i];
		QWORD Texels = (QWORD)Mip.USize * (QWORD)Mip.VSize;
		switch (Format)
		{
		case TF_DXT1:
			ConvertDxt1(Mip.Data, DxtBlocks(Mip.USize, Mip.VSize));
			// Block-compressed mips skip the swizzle step below. Palette formats reach it with
			// their indices unchanged.
			continue;
		case TF_DXT3:
			ConvertDxt3(Mip.Data, DxtBlocks(Mip.USize, Mip.VSize));
			continue;
		case TF_DXT5:
			ConvertDxt5(Mip.Data, DxtBlocks(Mip.USize, Mip.VSize));
			continue;
		case TF_RGBA8:
			SwapRedBlue32(Mip.Data, Texels);
			break;
		case TF_RGB16:
			SwapRedBlue16(Mip.Data, Texels);
			break;
		case TF_RGBA7:
		case TF_RGB8:
			To5650(Mip, Format, Texels, Blocks[i]);
			break;
		default:
			break;
		}
		// RGBA7 and RGB8 are 16-bit texels from here on.
		BYTE Layout = NewBlocks ? (BYTE)TF_RGB16 : Format;
		if (GETextureLevelSwizzled(Layout, Mip.USize, Mip.VSize))
			Mip.Swizzled = SwizzleTextureInPlace(Mip.Data, (DWORD)SwizzleRowBytes(Layout, Mip.USize), (DWORD)Mip.VSize);
	}
	if (NewBlocks)
	{
		// Only the array of pointers is freed; the blocks belong to the mips now.
		GlobalAllocator->Free(Blocks);
		Texture.Format = TF_RGB16;
		Texture.BitsPerTexel = 16;
	}
}

FGETextureErrors GETextureErrorCounts()
{
	return TextureErrors;
}
