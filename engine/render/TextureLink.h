#pragma once
#include "core/base/Types.h"

class UMaterial;
class UBitmapMaterial;

// What material code asks of textures before the texture classes are
// linked in. The texture code installs its own with SetTextureLink; until
// then no material is a texture with an environment map.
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
};

// Never null.
extern FTextureLink* TextureLink;
// Installs Link (null puts the do-nothing default back).
void SetTextureLink(FTextureLink* Link);
