/*
 * Registers the particle material class, describes its native members, and gives the renderer a
 * link through which it reads a material's blend code and texture. The constructor sets the kind
 * bit, while the link tests the class itself before casting.
 */
#include "engine/effects/ParticleMaterial.h"
#include "engine/render/MaterialKindLink.h"

#include <cstddef>

IMPLEMENT_CLASS(UParticleMaterial, "Engine", "ParticleMaterial", 0)

namespace
{
	constexpr FNativeMember ParticleMaterialRows[] = {
		NATIVE_MEMBER_ROW(UParticleMaterial, ParticleDrawStyle, NMK_Byte, nullptr)
			NATIVE_MEMBER_ROW(UParticleMaterial, ParticleTexture, NMK_Object, nullptr)
				NATIVE_MEMBER_ROW(UParticleMaterial, NumProjectors, NMK_Int, nullptr)
					NATIVE_MEMBER_ROW(UParticleMaterial, Projectors, NMK_Struct, "ParticleProjectorInfo")};

	// The renderer's view of a particle material: the emitter's DrawStyle
	// as the blend code, and its texture.
	class FParticleMaterialKindLink : public FMaterialKindLink
	{
	public:
		UBOOL GetParticleDrawState(UMaterial* Material, INT& BlendCode, UMaterial*& Texture) override
		{
			// For null or another kind of material the answer is 0 and both outputs stay
			// untouched.
			if (!Material || !Material->IsA(UParticleMaterial::GetClassObject()))
				return 0;
			const UParticleMaterial* Particle = (const UParticleMaterial*)Material;
			BlendCode = Particle->ParticleDrawStyle;
			Texture = Particle->ParticleTexture;
			return 1;
		}
	};
	FParticleMaterialKindLink ParticleKinds;
}

const FNativeMemberList UParticleMaterial::MemberList = {"ParticleMaterial", (INT)sizeof(UParticleMaterial), ParticleMaterialRows,
	(INT)(sizeof(ParticleMaterialRows) / sizeof(ParticleMaterialRows[0]))};
// A member added to the class without a row, or a row without raising the 4, stops the build here.
static_assert(NativeMembersEnd(ParticleMaterialRows, 4) == (INT)sizeof(UParticleMaterial), "the list reaches the end of the class");

UParticleMaterial::UParticleMaterial()
{
	MaterialFlags |= MKF_Particle;
}

FMaterialKindLink* GetParticleMaterialKindLink()
{
	return &ParticleKinds;
}
