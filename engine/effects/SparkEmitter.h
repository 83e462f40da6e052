#pragma once
#include "engine/effects/ParticleEmitter.h"

// What a spark remembers of its spawn: its chain is recomputed from these
// each frame (script struct "ParticleSparkData").
struct FParticleSparkData
{
	// Picked at spawn; nothing reads it.
	FLOAT FirstValue = 0.f;
	// Seconds of flight between successive points of the chain.
	FLOAT SegmentGap = 0.f;
	INT Unused[2] = {0, 0};
	FVector SpawnLocation;
	FVector SpawnVelocity;
};

// The emitter kind that draws each live particle as a short chain of lines
// along the path it was thrown on: spawn position, spawn velocity and
// Acceleration × t², sampled SegmentGap seconds apart behind its age
// (clamped at 0). Later changes to the particle's motion (bounces, speed
// loss) do not bend the chain.
class USparkEmitter : public UParticleEmitter
{
	DECLARE_CLASS(USparkEmitter, UParticleEmitter, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/effects/SparkEmitterMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// The most records SparkData takes: its size is checked against it.
	static constexpr INT MaxSparkRecords = 1 << 20;

	USparkEmitter() {}
	~USparkEmitter() override;

	void PostEditChange() override;
	// The base's, then the segment counts, and SparkData grown by Count.
	void Initialize(INT Count) override;
	void CleanUp() override;
	void SpawnParticle(INT Index, DWORD ParticleFlags, DWORD SpawnFlags, const FVector& LocationOffset, FLOAT SpawnTime) override;
	// The base's, then the box grown by MaxSizeScale and made valid.
	INT UpdateParticles(FLOAT DeltaTime) override;
	void UpdateParticle(INT Index, FLOAT DeltaTime) override
	{
		(void)Index;
		(void)DeltaTime;
	}
	INT RenderParticles(void* RenderInfo, void* SceneNode, void* SceneArgument, FRenderInterface* RI, BYTE Pass) override;

	// Two line vertices (FParticleLineVertex) per segment of each live
	// particle at Dest, in slot order.
	void FillSparkVertices(void* Dest);
	// The number of live particles among the first ActiveParticles.
	INT CountLive() const;
};
