#pragma once
#include "core/base/Types.h"

class UMaterial;
class UBitmapMaterial;
class UTexture;

// What material code asks of textures, and what textures ask of the
// display-list cache that records them. The texture code installs its own
// with SetTextureLink, the cache's recorder its own; until then no material
// is a texture with an environment map and no texture is recorded.
class FTextureLink
{
public:
	virtual ~FTextureLink() = default;
	// When Material is a texture whose environment-map reference is set:
	// that texture, with the texture's environment-map type in
	// EnvMapType; otherwise null.
	virtual UBitmapMaterial* GetEnvironmentMap(UMaterial* Material, BYTE& EnvMapType)
	{
		(void)Material;
		(void)EnvMapType;
		return nullptr;
	}
	// Records a loaded texture's pixels (and palette) into the display-list
	// cache, filling the cells its CacheHandle and its palette's point to.
	virtual void RecordTexture(UTexture* Texture) { (void)Texture; }
	// The address of Texture's copy in the display-list cache; 0 when it
	// has none.
	virtual DWORD GetCacheAddress(UTexture* Texture)
	{
		(void)Texture;
		return 0;
	}
};

// Never null.
extern FTextureLink* TextureLink;
// Installs Link (null puts the do-nothing default back).
void SetTextureLink(FTextureLink* Link);
