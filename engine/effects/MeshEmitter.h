#pragma once
#include "engine/effects/ParticleEmitter.h"

// The emitter kind meant to show its particles as copies of a mesh. Here it
// only sizes the particles' collision probe from the mesh's box: its
// update and its drawing do nothing, so it never spawns, moves, ages or
// draws a particle, not even those another emitter spawns into it.
class UMeshEmitter : public UParticleEmitter
{
	DECLARE_CLASS(UMeshEmitter, UParticleEmitter, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/effects/MeshEmitterMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UMeshEmitter()
	{}

	// Always re-initializes, so that MeshExtent follows the current mesh.
	void PostEditChange() override;
	// The base's, then MeshExtent from StaticMesh's box (kept without a
	// mesh) and ActiveCollisionExtent = CollisionExtent * MeshExtent.
	void Initialize(INT Count) override;
	INT UpdateParticles(FLOAT DeltaTime) override
	{
		(void)DeltaTime;
		return 0;
	}
	void UpdateParticle(INT Index, FLOAT DeltaTime) override
	{
		(void)Index;
		(void)DeltaTime;
	}
	INT RenderParticles(void* RenderInfo, void* SceneNode, void* SceneArgument, FRenderInterface* RI, BYTE Pass) override
	{
		(void)RenderInfo, (void)SceneNode, (void)SceneArgument, (void)RI, (void)Pass;
		return 0;
	}
};
