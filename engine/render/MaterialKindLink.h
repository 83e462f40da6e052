#pragma once
#include "core/base/Types.h"

class UMaterial;

// What the renderer asks of the material classes behind two kind bits
// that come with later subsystems: the particle material (MKF_Particle,
// built with the effects) and the material that draws the first entry
// of its material list instead of itself (MKF_Reserved8). Until those
// classes link in their own answers, no material answers.
class FMaterialKindLink
{
public:
	virtual ~FMaterialKindLink() = default;
	// A particle material's blend code (0..6) and its texture (may be
	// null); false when Material is not a particle material the link knows.
	virtual UBOOL GetParticleDrawState(UMaterial* Material, INT& BlendCode, UMaterial*& Texture)
	{
		(void)Material;
		(void)BlendCode;
		(void)Texture;
		return 0;
	}
	// The first entry of a list material's material list, or null.
	virtual UMaterial* GetFirstListMaterial(UMaterial* Material)
	{
		(void)Material;
		return nullptr;
	}
};

// Never null.
extern FMaterialKindLink* MaterialKindLink;
// Installs Link (null puts the do-nothing default back).
void SetMaterialKindLink(FMaterialKindLink* Link);
// Whether the do-nothing default is in place.
bool HasDefaultMaterialKindLink();
