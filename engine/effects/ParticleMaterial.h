#pragma once
#include "core/math/Matrix.h"
#include "engine/render/Material.h"

// A projector's record inside a particle material, filled by the
// projector (script struct "ParticleProjectorInfo").
struct FParticleProjectorInfo
{
	UMaterial* Material = nullptr;
	INT ScriptWords[3] = {0, 0, 0};
	FMatrix ProjectionMatrix;
	INT bPerspective = 0;
	INT DrawOptionB = 0;
	INT TailWords[2] = {0, 0};
};

// The material an emitter actor makes for its particles: the emitter
// kinds write their drawing state into it before they draw, and the
// projectors over the particles register themselves in it. Its kind bit
// is MKF_Particle.
class UParticleMaterial : public URenderedMaterial
{
	DECLARE_CLASS(UParticleMaterial, URenderedMaterial, UObject)
public:
	static constexpr INT MaxProjectors = 4;
	// The native members, in declared order; Projectors holds four records.
	BYTE ParticleDrawStyle;
	UMaterial* ParticleTexture;
	INT NumProjectors;
	FParticleProjectorInfo Projectors[MaxProjectors];
	static const FNativeMemberList MemberList;

	UParticleMaterial();
};

// The link that lets the renderer read a particle material's draw state
// (installed by the engine's class registration).
class FMaterialKindLink;
FMaterialKindLink* GetParticleMaterialKindLink();
