#pragma once
#include "engine/render/RenderResource.h"

class FTexture;
class FCubemap;
class FCompositeTexture;
class UTexture;
struct FColor;

// The render device's view of a picture: what it asks when it uploads a
// texture to graphics memory or records it into the display-list cache.
// Textures answer through FTexture, cubemaps through FCubemap, pictures
// packed from several others (light-map atlases) through FCompositeTexture.
class FBaseTexture : public FRenderResource
{
public:
	virtual FBaseTexture* GetBaseTextureInterface() { return this; }
	virtual FCubemap* GetCubemapInterface() { return nullptr; }
	virtual FTexture* GetTextureInterface() { return nullptr; }
	virtual FCompositeTexture* GetCompositeTextureInterface() { return nullptr; }
	virtual void* GetRenderTargetInterface() { return nullptr; }
	virtual INT GetWidth() = 0;
	virtual INT GetHeight() = 0;
	// The mip the device starts from (the level of detail, never a mip
	// whose larger side is under 64 texels while a larger one exists).
	virtual INT GetFirstMip() = 0;
	virtual INT GetNumMips() = 0;
	virtual BYTE GetFormat() = 0;
	virtual BYTE GetUClamp() = 0;
	virtual BYTE GetVClamp() = 0;
};

// A texture's pixels, one mip at a time.
class FTexture : public FBaseTexture
{
public:
	FTexture* GetTextureInterface() override { return this; }
	// The mip's bytes (loaded first unless the texture keeps its data), or
	// null when the mip does not exist or holds none.
	virtual void* GetRawTextureData(INT MipIndex) = 0;
	// Copies or converts mip MipIndex into Dest (rows Pitch bytes apart)
	// as RequestedFormat; ColorMips fills a flat colour per level instead.
	virtual void GetTextureData(INT MipIndex, void* Dest, INT Pitch, BYTE RequestedFormat, UBOOL ColorMips) = 0;
	// Releases the bytes of a mip loaded from its package.
	virtual void UnloadRawTextureData(INT MipIndex) = 0;
	// Copies up to Count palette colours into Table; zeros where the
	// texture has none.
	virtual void GetPaletteColors(FColor* Table, INT Count) = 0;
	virtual UTexture* GetUTexture() = 0;
};

// A cubemap's six faces.
class FCubemap : public FBaseTexture
{
public:
	FCubemap* GetCubemapInterface() override { return this; }
	// Face Index's current frame's render resource, or null.
	virtual FTexture* GetFace(INT Index) = 0;
};

// A picture packed from child textures, each at its offset inside it.
class FCompositeTexture : public FBaseTexture
{
public:
	FCompositeTexture* GetCompositeTextureInterface() override { return this; }
	virtual INT GetChildCount() = 0;
	// Child Index and its texel offset inside the whole; null (and a zero
	// offset) for an index the picture does not hold.
	virtual FTexture* GetChildOffset(INT Index, INT& OutX, INT& OutY) = 0;
};

// The kind byte of the cache ids of static textures and cubemaps.
constexpr BYTE RRK_StaticTexture = 0xE0;
