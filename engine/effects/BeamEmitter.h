#pragma once
#include "engine/effects/ParticleEmitter.h"

// A candidate end point of the beams (script struct "BeamEndPoint").
struct FBeamEndPoint
{
	// The tag of the end-point actor (mode 3).
	FName ActorTag;
	// The offset, or the world point, picked in modes 2, 4 and 5.
	FRange X, Y, Z;
	// The entry's share of the random choice.
	FLOAT Weight = 0.f;
};

// A key of the noise scale along a beam (script struct "BeamScaleKey"),
// sorted by RelativePosition.
struct FBeamScaleKey
{
	FVector Scale;
	// 0 to 1 along the beam, after the repeats.
	FLOAT RelativePosition = 0.f;
	// Nothing reads them.
	INT Unused[3] = {0, 0, 0};
};

// A drawn point of a beam (script struct "BeamPoint").
struct FBeamPoint
{
	FVector Location;
	// The point's index / (PointCount - 1).
	FLOAT Fraction = 0.f;
	INT Unused[3] = {0, 0, 0};
};

// The emitter kind that draws each live particle as a beam from its
// location to an end point chosen at spawn: a coarse path of
// CoarsePointCount noisy points, sampled into PointCount drawn points with
// finer noise, drawn as ActiveSheets camera-facing strips turned about
// the beam. Beams can trigger the actor they end on and spawn particles
// of another emitter of their owner along their length (branching).
//
// Trust: a package's counts are bounded before use. CoarsePointCount and
// PointCount below 2 count as 2, a SheetCount below 1 as 1; per-slot
// arrays past MaxBeamPoints entries, or that the engine heap cannot give,
// are not made, and their slots are neither shaped nor drawn; a beam of
// more vertices than 16-bit indices reach is not drawn.
class UBeamEmitter : public UParticleEmitter
{
	DECLARE_CLASS(UBeamEmitter, UParticleEmitter, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/effects/BeamEmitterMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// The most entries BeamPoints or CoarsePoints takes.
	static constexpr INT MaxBeamPoints = 1 << 18;
	// The most vertices one beam draw holds: its indices are 16 bits wide.
	static constexpr INT MaxBeamDrawVertices = 65536;

	UBeamEmitter() {}
	~UBeamEmitter() override;

	// The base's, then CleanUp and Initialize: every edit rebuilds the
	// beam arrays.
	void PostEditChange() override;
	// The base's, the counts clamped, the per-beam sizes, the slots'
	// points, then RefreshEndPointActors.
	void Initialize(INT Count) override;
	void CleanUp() override;
	// The base's, then the end points' ranges, BeamLengthRange and the
	// coarse and point noise (not the dynamic noise).
	void Scale(FLOAT Factor) override;
	// The base's, then the beam's shape (see BeamEmitter.cpp).
	void SpawnParticle(INT Index, DWORD ParticleFlags, DWORD SpawnFlags, const FVector& LocationOffset, FLOAT SpawnTime) override;
	// The end-point weights and actors, the branch index clamped, the
	// base's, the noise clock, and the box over the beams' ends grown by
	// the noise. Nothing without an owner.
	INT UpdateParticles(FLOAT DeltaTime) override;
	void UpdateParticle(INT Index, FLOAT DeltaTime) override
	{
		(void)Index;
		(void)DeltaTime;
	}
	// Answers the number of beams drawn.
	INT RenderParticles(void* RenderInfo, void* SceneNode, void* SceneArgument, FRenderInterface* RI, BYTE Pass) override;

	// One end-point actor per EndPoints entry: the first actor of the
	// owner's level whose Tag is the entry's, or null. Nothing without an
	// owner.
	virtual void RefreshEndPointActors();

	// The entry a random K in [0, TotalEndPointWeight) chooses: the one
	// whose share of the running sum holds K, else the first; -1 without
	// entries.
	INT ChooseEndPoint(FLOAT K) const;
	// Whether slot Index has its points: a slot, and room in both arrays.
	bool HasBeamPoints(INT Index) const;
	// Whether slot Index draws: alive, with its points.
	bool IsDrawn(INT Index) const;
};
