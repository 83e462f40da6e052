/*
 * Answers the renderer's questions about textures and cubemaps from the engine objects that own
 * them, and copies or converts mip data into a caller's buffer. Sizes, formats and wrap modes are
 * read from the object at each call; the resource itself counts revisions, driven by the
 * TEXF_Changed flag. Mip bytes are loaded on demand and, unless TEXF_KeepData is set, normally
 * unloaded after use. A cubemap answers through the render resource of its face 0, with fixed
 * defaults when there is none.
 */
#include "engine/render/StaticTexture.h"
#include "core/base/Memory.h"
#include "core/base/OutputDevice.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/render/Texture.h"

#include <cstring>
#include <new>

FStaticTexture* NewStaticTexture(UTexture* Texture)
{
	// The object is built in place in allocator memory, so it must be released through
	// DeleteTextureResource. A failed allocation gives null.
	void* Memory = GlobalAllocator->Malloc(sizeof(FStaticTexture), "FStaticTexture");
	return Memory ? new (Memory) FStaticTexture(Texture) : nullptr;
}

FStaticCubemap* NewStaticCubemap(UCubemap* Cubemap)
{
	void* Memory = GlobalAllocator->Malloc(sizeof(FStaticCubemap), "FStaticCubemap");
	return Memory ? new (Memory) FStaticCubemap(Cubemap) : nullptr;
}

void DeleteTextureResource(FBaseTexture* Resource)
{
	if (!Resource)
		return;
	// The destructor has to run while the memory is still held; Free only returns the block.
	Resource->~FBaseTexture();
	GlobalAllocator->Free(Resource);
}

// Textures.

QWORD FStaticTexture::GetCacheId()
{
	// The kind goes in below the index: index 5 gives 1280 plus the kind. The cast to DWORD keeps
	// a negative index from spreading its sign into the upper half.
	return (QWORD)(DWORD)Texture->Index * 256 + RRK_StaticTexture;
}

INT FStaticTexture::GetRevision()
{
	// Reading the revision uses up the flag, so several changes between two calls raise the number
	// by one only.
	if (Texture->TextureFlags & TEXF_Changed)
	{
		Revision++;
		Texture->TextureFlags &= ~TEXF_Changed;
	}
	return Revision;
}

INT FStaticTexture::GetWidth() { return Texture->USize; }
INT FStaticTexture::GetHeight() { return Texture->VSize; }
INT FStaticTexture::GetNumMips() { return Texture->Mips.Num; }
BYTE FStaticTexture::GetFormat() { return Texture->Format; }
BYTE FStaticTexture::GetUClamp() { return Texture->UWrapMode; }
BYTE FStaticTexture::GetVClamp() { return Texture->VWrapMode; }

INT FStaticTexture::GetTextureLOD()
{
	// Shifts and offsets come from packages and script: summed wide.
	SQWORD Lod = (SQWORD)Texture->LODShift + ClientLink->GetTextureDetailOffset(Texture->LODGroup);
	// The upper limit is applied first, so the lower one wins if the two conflict: a sum of 4 with
	// a maximum of 2 and a minimum of 3 gives 3.
	if (Lod > Texture->MaxMipLevel)
		Lod = Texture->MaxMipLevel;
	if (Lod < Texture->MinMipLevel)
		Lod = Texture->MinMipLevel;
	return (INT)Lod;
}

INT FStaticTexture::GetFirstMip()
{
	INT Mip = GetTextureLOD();
	// Shifts past the width of a size leave nothing; a damaged level is
	// walked from there.
	if (Mip > 31)
		Mip = 31;
	const INT U = Texture->USize;
	const INT V = Texture->VSize;
	// Steps back to larger mips while both sides are under 64. A 256 x 128 texture at level 3
	// would be 32 x 16, so it goes to level 2, 64 x 32, and stops.
	while (Mip > 0 && (U >> Mip) < 64 && (V >> Mip) < 64)
		Mip--;
	// The walk may have gone below the minimum level, so it is applied again.
	if (Mip < Texture->MinMipLevel)
		Mip = Texture->MinMipLevel;
	// A negative level from a damaged package names no mip.
	return Mip < 0 ? 0 : Mip;
}

// The pointer leads into the mip's own array, so the caller must be done with it before calling
// UnloadRawTextureData for the same mip. Null means no such mip or no bytes.
void* FStaticTexture::GetRawTextureData(INT MipIndex)
{
	FTextureMip* Mip = Texture->GetMip(MipIndex);
	if (!Mip)
		return nullptr;
	if (!(Texture->TextureFlags & TEXF_KeepData))
		Mip->DataArray.Load();
	return Mip->DataArray.Num ? Mip->DataArray.GetData() : nullptr;
}

void FStaticTexture::UnloadRawTextureData(INT MipIndex)
{
	FTextureMip* Mip = Texture->GetMip(MipIndex);
	if (Mip && !(Texture->TextureFlags & TEXF_KeepData))
		Mip->DataArray.Unload();
}

void FStaticTexture::GetPaletteColors(FColor* Table, INT Count)
{
	if (!Table || Count <= 0)
		return;
	UPalette* Palette = Texture ? Texture->GetPalette() : nullptr;
	if (Palette && Palette->Colors.Num)
	{
		// Only the colours the palette has are written; the zero fill below is for a texture
		// without palette colours.
		const INT Copy = Count < Palette->Colors.Num ? Count : Palette->Colors.Num;
		for (INT i = 0; i < Copy; i++)
			Table[i] = Palette->Colors[i];
		return;
	}
	for (INT i = 0; i < Count; i++)
		Table[i] = FColor(0, 0, 0, 0);
}

namespace
{
	// Copies Rows rows of RowBytes from Source to Dest, Pitch bytes apart
	// in Dest (one copy when the rows are contiguous).
	void CopyRows(BYTE* Dest, const BYTE* Source, QWORD RowBytes, QWORD Rows, INT Pitch)
	{
		if ((QWORD)Pitch == RowBytes)
		{
			memcpy(Dest, Source, RowBytes * Rows);
			return;
		}
		for (QWORD r = 0; r < Rows; r++)
			memcpy(Dest + r * (QWORD)Pitch, Source + r * RowBytes, RowBytes);
	}

	// The palette as a table of Entries colours (the palette's first
	// colours, zeros past its end), entry 0 cleared when Masked. False
	// without a palette: the conversion is refused then.
	bool FillPaletteTable(UTexture* Texture, DWORD* Table, INT Entries, bool Masked)
	{
		UPalette* Palette = Texture->GetPalette();
		if (!Palette || !Palette->Colors.Num)
			return false;
		memset(Table, 0, (size_t)Entries * 4);
		const INT Copy = Palette->Colors.Num < Entries ? Palette->Colors.Num : Entries;
		memcpy(Table, Palette->Colors.GetData(), (size_t)Copy * 4);
		if (Masked)
			Table[0] = 0;
		return true;
	}

	bool IsDXT(BYTE Format) { return Format == TF_DXT1 || Format == TF_DXT3 || Format == TF_DXT5 || Format == TF_DXT1A; }
	bool IsSingleByte(BYTE Format) { return Format == TF_L8 || Format == TF_A8 || Format == TF_AL8; }

	void FillColorMip(BYTE* Dest, INT Pitch, INT Level, INT MipCount, INT USize, INT VSize, BYTE Requested)
	{
		// Red rises and blue falls with the level: of 5 mips, level 0 has red 0 and blue 255,
		// level 2 has 102 and 153. Green is 0 at level 0, then wraps to 255, 254 and so on.
		const INT X = MipCount > 0 ? Level * 255 / MipCount : 0;
		const BYTE Red = (BYTE)X;
		const BYTE Blue = (BYTE)(255 - X);
		const BYTE Green = (BYTE)(Level * 255);
		if (Requested == TF_RGBA8)
		{
			const BYTE Texel[4] = {Red, Green, Blue, 128};
			// The fill covers the full pitch, padding included, so Dest must hold Pitch * VSize
			// bytes.
			const QWORD Words = (QWORD)Pitch * (QWORD)VSize / 4;
			for (QWORD i = 0; i < Words; i++)
				memcpy(Dest + i * 4, Texel, 4);
			return;
		}
		if (!IsDXT(Requested))
			return;
		// Five bits a channel, blue highest: level 0, pure blue, gives 31 << 10, or 0x7C00.
		const DWORD Value = (DWORD)(Blue / 8) << 10 | (DWORD)(Green / 8) << 5 | (DWORD)(Red / 8);
		DWORD Block[4];
		INT Words;
		if (Requested == TF_DXT1 || Requested == TF_DXT1A)
		{
			Block[0] = 0;
			Block[1] = Value;
			Words = 2;
		}
		else
		{
			Block[0] = Requested == TF_DXT3 ? 0x77777777u : 0xFFFFFFFFu;
			Block[1] = Requested == TF_DXT3 ? 0x77777777u : 0x8081FFFFu;
			Block[2] = 0;
			Block[3] = Value;
			Words = 4;
		}
		// A mip narrower than a block still takes one whole block.
		const INT Across = USize / 4 > 0 ? USize / 4 : 1;
		const INT Down = VSize / 4 > 0 ? VSize / 4 : 1;
		for (INT r = 0; r < Down; r++)
			for (INT b = 0; b < Across; b++)
				memcpy(Dest + (QWORD)r * (QWORD)Pitch + (QWORD)b * Words * 4, Block, (size_t)Words * 4);
	}
}

// Nothing is returned, so a caller can't tell a refused copy from a finished one: a missing mip, a
// negative pitch or too few bytes leaves the buffer as it was.
void FStaticTexture::GetTextureData(INT MipIndex, void* DestData, INT Pitch, BYTE Requested, UBOOL ColorMips)
{
	FTextureMip* Mip = Texture->GetMip(MipIndex);
	if (!Mip || !DestData || Pitch < 0)
		return;
	const bool Keep = (Texture->TextureFlags & TEXF_KeepData) != 0;
	if (!Keep)
		Mip->DataArray.Load();
	if (!Mip->DataArray.Num)
		return;
	BYTE* Dest = (BYTE*)DestData;
	const BYTE* Source = Mip->DataArray.GetData();
	const QWORD Have = (QWORD)Mip->DataArray.Num;
	const BYTE Own = Texture->Format;
	// A mip's sizes come from its package: past 2^15 a side no mip is real.
	const INT U = Mip->USize;
	const INT V = Mip->VSize;
	const bool Sized = U > 0 && V > 0 && U <= 32768 && V <= 32768;
	// Counted in half bytes so that formats of four bits a texel stay whole numbers; the row sizes
	// below divide by 2 again.
	const QWORD Half = (QWORD)TextureFormatInfo(Own).CopyHalfBytes;
	const QWORD Texels = Sized ? (QWORD)U * (QWORD)V : 0;

	if (!Sized)
		; // nothing to copy
	else if (ColorMips)
		FillColorMip(Dest, Pitch, MipIndex, Texture->Mips.Num, U, V, Requested);
	else if (IsDXT(Requested))
	{
		// One row here is a row of 4 x 4 blocks. With Half at 1, a width of 64 takes 4 * 1 * 64 /
		// 2 = 128 bytes. Sides under 4 count as 4, as a block can't be split.
		const QWORD RowBytes = 4 * Half * (QWORD)(U > 4 ? U : 4) / 2;
		const QWORD Rows = (QWORD)(V > 4 ? V : 4) / 4;
		// Each mip's sizes are checked against the bytes it holds.
		if (RowBytes && RowBytes * Rows <= Have)
			CopyRows(Dest, Source, RowBytes, Rows, Pitch);
	}
	else if (Requested == Own || (IsSingleByte(Requested) && IsSingleByte(Own)))
	{
		// Single-byte formats are copied into one another byte for byte; only the reading of the
		// byte differs.
		const QWORD RowBytes = Half * (QWORD)U / 2;
		if (RowBytes && RowBytes * (QWORD)V <= Have)
			CopyRows(Dest, Source, RowBytes, (QWORD)V, Pitch);
	}
	else
	{
		// Converted texels are four bytes each, so the pitch is rounded down to a multiple of
		// four.
		const QWORD DestPitch = (QWORD)(Pitch & ~3);
		DWORD Table[256];
		bool Done = true;
		// Finds row and column from the running texel number: with a width of 8, texel 19 is row
		// 2, column 3. Sized has already ruled out a zero width.
		auto Write = [&](QWORD Texel, DWORD Value) { memcpy(Dest + (Texel / (QWORD)U) * DestPitch + (Texel % (QWORD)U) * 4, &Value, 4); };
		const bool Masked = (Texture->TextureFlags & TEXF_Masked) != 0;
		// An odd count rounds up to a whole byte: 9 texels need 5. Texel 3 is the high nibble of
		// byte 1.
		if (Own == TF_KvoRGBA32_4 || (Own == TF_KvoP4 && Requested == TF_RGBA8))
		{
			// Two texels a byte, low nibble first. KVO-P4 has no masked rule.
			if ((Texels + 1) / 2 > Have || !FillPaletteTable(Texture, Table, 16, Masked && Own == TF_KvoRGBA32_4))
				Done = false;
			else
				for (QWORD t = 0; t < Texels; t++)
					Write(t, Table[(Source[t / 2] >> ((t & 1) * 4)) & 15]);
		}
		else if (Own == TF_KvoRGBA32_8 || (Own == TF_P8 && Requested == TF_RGBA8))
		{
			// The table has 256 entries, so no source byte can index past it, however short the
			// palette is.
			if (Texels > Have || !FillPaletteTable(Texture, Table, 256, Masked))
				Done = false;
			else
				for (QWORD t = 0; t < Texels; t++)
					Write(t, Table[Source[t]]);
		}
		else if (Requested == TF_RGBA8 && Own == TF_G16)
		{
			if (Texels * 2 > Have)
				Done = false;
			else
				for (QWORD t = 0; t < Texels; t++)
				{
					// Only the second byte of each pair is kept, as an opaque grey: the bytes 34
					// 12 (hex) give 0xFF121212.
					const DWORD H = Source[t * 2 + 1];
					Write(t, H | H << 8 | H << 16 | 0xFF000000u);
				}
		}
		else if (Requested == TF_RGBA8 && IsSingleByte(Own))
		{
			if (Texels > Have)
				Done = false;
			else
				for (QWORD t = 0; t < Texels; t++)
				{
					// A source byte of 0x80 becomes 0xFF808080 from L8, 0x80000000 from A8 and
					// 0x80808080 from AL8.
					const DWORD L = Source[t];
					Write(t, Own == TF_L8 ? (L * 0x010101u | 0xFF000000u) : Own == TF_A8 ? L << 24
																						 : L * 0x01010101u);
				}
		}
		// Done is cleared only by a conversion that was chosen and then refused; a pair of formats
		// with no case above writes nothing and logs nothing.
		if (!Done)
			GlobalWarn->Logf("Texture %s: mip %d cannot be converted (no palette, or fewer bytes than its size)", Texture->GetName(), MipIndex);
	}

	// G16 bytes stay loaded after the copy, even without TEXF_KeepData.
	if (!Keep && Own != TF_G16)
		Mip->DataArray.Unload();
}

// Cubemaps.

QWORD FStaticCubemap::GetCacheId()
{
	return (QWORD)(DWORD)Cubemap->Index * 256 + RRK_StaticTexture;
}

INT FStaticCubemap::GetRevision()
{
	if (Cubemap->TextureFlags & TEXF_Changed)
	{
		Revision++;
		Cubemap->TextureFlags &= ~TEXF_Changed;
	}
	// Each changed face adds one of its own: the cubemap's flag and two faces' flags together
	// raise the revision by three. The face flags are the ones FStaticTexture::GetRevision reads
	// and clears too.
	for (INT i = 0; i < 6; i++)
		if (UTexture* Face = Cubemap->GetFaceTexture(i))
			if (Face->TextureFlags & TEXF_Changed)
			{
				Revision++;
				Face->TextureFlags &= ~TEXF_Changed;
			}
	return Revision;
}

namespace
{
	FStaticTexture* FaceZero(UCubemap* Cubemap)
	{
		UTexture* Face = Cubemap->GetFaceTexture(0);
		// Null both for a missing face and for a face without a resource; the getters below then
		// describe a 4 x 4 RGBA8 texture with one mip.
		return Face ? Face->RenderResource : nullptr;
	}
}

INT FStaticCubemap::GetWidth()
{
	FStaticTexture* Face = FaceZero(Cubemap);
	return Face ? Face->GetWidth() : 4;
}

INT FStaticCubemap::GetHeight()
{
	FStaticTexture* Face = FaceZero(Cubemap);
	return Face ? Face->GetHeight() : 4;
}

INT FStaticCubemap::GetFirstMip()
{
	FStaticTexture* Face = FaceZero(Cubemap);
	return Face ? Face->GetFirstMip() : 0;
}

INT FStaticCubemap::GetNumMips()
{
	FStaticTexture* Face = FaceZero(Cubemap);
	return Face ? Face->GetNumMips() : 1;
}

BYTE FStaticCubemap::GetFormat()
{
	FStaticTexture* Face = FaceZero(Cubemap);
	return Face ? Face->GetFormat() : (BYTE)TF_RGBA8;
}

BYTE FStaticCubemap::GetUClamp()
{
	FStaticTexture* Face = FaceZero(Cubemap);
	return Face ? Face->GetUClamp() : 0;
}

BYTE FStaticCubemap::GetVClamp()
{
	FStaticTexture* Face = FaceZero(Cubemap);
	return Face ? Face->GetVClamp() : 0;
}

FTexture* FStaticCubemap::GetFace(INT Index)
{
	UTexture* Face = Cubemap->GetFaceTexture(Index);
	if (!Face)
		return nullptr;
	// The resource is taken from the texture that Get returns for the cubemap's LastUpdateTime,
	// which need not be the face itself. A null at any step makes the whole result null.
	UTexture* Frame = Face->Get(Cubemap->LastUpdateTime, nullptr);
	FBaseTexture* Resource = Frame ? Frame->GetRenderResource() : nullptr;
	return Resource ? Resource->GetTextureInterface() : nullptr;
}
