#pragma once
#include "engine/render/TextureResource.h"

class UTexture;
class UCubemap;

// The render-resource view of a texture: the render device asks it for
// sizes, format, level of detail and palette, and has it copy or convert
// one mip at a time. It holds no pixels of its own, and releases a mip's
// bytes again after they were copied so that textures do not keep their
// pixels in main memory after upload.
class FStaticTexture : public FTexture
{
public:
	explicit FStaticTexture(UTexture* InTexture) : Texture(InTexture) {}

	// (object index x 256) + RRK_StaticTexture.
	QWORD GetCacheId() override;
	// A set changed flag bumps the revision once and is cleared.
	INT GetRevision() override;
	INT GetWidth() override;
	INT GetHeight() override;
	INT GetFirstMip() override;
	INT GetNumMips() override;
	BYTE GetFormat() override;
	BYTE GetUClamp() override;
	BYTE GetVClamp() override;
	void* GetRawTextureData(INT MipIndex) override;
	void GetTextureData(INT MipIndex, void* Dest, INT Pitch, BYTE RequestedFormat, UBOOL ColorMips) override;
	void UnloadRawTextureData(INT MipIndex) override;
	void GetPaletteColors(FColor* Table, INT Count) override;
	UTexture* GetUTexture() override { return Texture; }

	// LODShift plus the client's detail offset for the texture's group,
	// within [MinMipLevel, MaxMipLevel].
	INT GetTextureLOD();

	UTexture* Texture;
	INT Revision = 1;
};

// The render-resource view of a cubemap: face 0 answers for the sizes,
// each face's current frame for its pixels.
class FStaticCubemap : public FCubemap
{
public:
	explicit FStaticCubemap(UCubemap* InCubemap) : Cubemap(InCubemap) {}

	QWORD GetCacheId() override;
	// Bumped once for the cubemap's changed flag and once for each face
	// whose changed flag is set (each flag cleared).
	INT GetRevision() override;
	INT GetWidth() override;
	INT GetHeight() override;
	INT GetFirstMip() override;
	INT GetNumMips() override;
	BYTE GetFormat() override;
	BYTE GetUClamp() override;
	BYTE GetVClamp() override;
	FTexture* GetFace(INT Index) override;

	UCubemap* Cubemap;
	INT Revision = 1;
};

// Makes and deletes the views in the engine heap, tagged with the class
// name.
FStaticTexture* NewStaticTexture(UTexture* Texture);
FStaticCubemap* NewStaticCubemap(UCubemap* Cubemap);
void DeleteTextureResource(FBaseTexture* Resource);
