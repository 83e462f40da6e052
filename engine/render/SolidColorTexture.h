#pragma once
#include "engine/render/TextureResource.h"

// A 1 x 1 RGBA8 texture of one colour, made at run time (the canvas
// batcher's lines draw with a white one).
class FSolidColorTexture : public FTexture
{
public:
	// Colour's bytes from the lowest up are the texel's bytes.
	explicit FSolidColorTexture(DWORD Colour);

	QWORD GetCacheId() override { return CacheId; }
	INT GetRevision() override { return Revision; }
	INT GetWidth() override { return 1; }
	INT GetHeight() override { return 1; }
	INT GetFirstMip() override { return 0; }
	INT GetNumMips() override { return 1; }
	BYTE GetFormat() override;
	BYTE GetUClamp() override { return 0; }
	BYTE GetVClamp() override { return 0; }
	// The four colour bytes, whatever the mip.
	void* GetRawTextureData(INT MipIndex) override;
	// Writes the four colour bytes to Dest.
	void GetTextureData(INT MipIndex, void* Dest, INT Pitch, BYTE RequestedFormat, UBOOL ColorMips) override;
	void UnloadRawTextureData(INT MipIndex) override { (void)MipIndex; }
	// No palette: Count zero colours.
	void GetPaletteColors(FColor* Table, INT Count) override;
	UTexture* GetUTexture() override { return nullptr; }

	INT Revision = 1;
	QWORD CacheId;
	BYTE Colour[4];
};
