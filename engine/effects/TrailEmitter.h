#pragma once
#include "engine/effects/ParticleEmitter.h"

// One point of a particle's trail (script struct "ParticleTrailPoint").
struct FTrailPoint
{
	FVector Location;
	// The particle's colour bytes in its own order.
	BYTE Color[4] = {0, 0, 0, 0};
	// The particle's Size.X when the point was written.
	FLOAT Width = 0.f;
	// Nothing reads it.
	FLOAT Unused = 0.f;
};

// Where a slot's ring stands (script struct "ParticleTrailInfo").
struct FTrailInfo
{
	// Ring index of the newest point.
	INT Head = 0;
	// Points in use, 2 .. PointsPerTrail.
	INT Count = 0;
	INT Unused[2] = {0, 0};
	// The particle's Location when the head last advanced.
	FVector Anchor;
};

// The emitter kind that draws each live particle as a ribbon through the
// positions it has passed: every slot owns a ring of PointsPerTrail
// points, whose head follows the particle and which starts a new point
// once the particle is MinPointDistance away from the last one. Drawn as
// one triangle list of strips (two crossed strips with bCrossedTrail),
// always in world space.
class UTrailEmitter : public UParticleEmitter
{
	DECLARE_CLASS(UTrailEmitter, UParticleEmitter, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/effects/TrailEmitterMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// The fewest points a ring holds: spawning writes two, and the head
	// needs one more to move on.
	static constexpr INT MinPointsPerTrail = 3;
	// The most entries TrailPoints takes: its size is checked against it.
	static constexpr INT MaxTrailPoints = 1 << 20;

	UTrailEmitter() {}
	~UTrailEmitter() override;

	// The base's, then PointsPerTrail raised to 3 and the rings rebuilt.
	void PostEditChange() override;
	// The base's, then the rings grown by Count slots.
	void Initialize(INT Count) override;
	void CleanUp() override;
	void SpawnParticle(INT Index, DWORD ParticleFlags, DWORD SpawnFlags, const FVector& LocationOffset, FLOAT SpawnTime) override;
	// The base's, then the box grown by MaxSizeScale and made valid.
	INT UpdateParticles(FLOAT DeltaTime) override;
	// Moves the slot's ring head along with its particle.
	void UpdateParticle(INT Index, FLOAT DeltaTime) override;
	INT RenderParticles(void* RenderInfo, void* SceneNode, void* SceneArgument, FRenderInterface* RI, BYTE Pass) override;

	// Whether slot Index has a ring to draw: alive, and two points or more.
	bool IsDrawn(INT Index) const;
	// The strips drawn per trail: 2 with bCrossedTrail, else 1.
	INT StripsPerTrail() const { return (TrailFlags & bCrossedTrail) ? 2 : 1; }
	// Two FParticleLineVertex per point of every strip, in slot order;
	// Eye is the viewer's position.
	void FillTrailVertices(void* Dest, const FVector& Eye);
	// Six indices per quad of every strip, in the fill's order.
	void FillTrailIndices(_WORD* Dest);
};
