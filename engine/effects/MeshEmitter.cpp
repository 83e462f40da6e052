/*
 * Sizes the particles' collision probe from the mesh's bounding box, at initialization and again
 * after every edit.
 */
#include "engine/effects/MeshEmitter.h"
#include "engine/mesh/MeshLink.h"

#include <algorithm>

IMPLEMENT_CLASS(UMeshEmitter, "Engine", "MeshEmitter", 0)

#define NATIVE_MEMBER_CLASS UMeshEmitter
#define NATIVE_MEMBER_NAME "MeshEmitter"
#define NATIVE_MEMBER_FILE "engine/effects/MeshEmitterMembers.inc"
#include "core/object/NativeMemberRows.inc"

void UMeshEmitter::PostEditChange()
{
	UParticleEmitter::PostEditChange();
	CleanUp();
	Initialize(MaxParticles);
}

void UMeshEmitter::Initialize(INT Count)
{
	UParticleEmitter::Initialize(Count);
	FStaticMeshVertexData Mesh;
	if (StaticMesh && MeshLink->GetStaticMeshVertexData(StaticMesh, Mesh))
	{
		const FVector& Min = Mesh.BoxMin;
		const FVector& Max = Mesh.BoxMax;
		// Each component is the distance from the box's centre to its larger side, half its size:
		// Min.X -10 and Max.X 30 give 30 - 10 = 20.
		MeshExtent = FVector(std::max(Min.X, Max.X) - (Min.X + Max.X) * 0.5f, std::max(Min.Y, Max.Y) - (Min.Y + Max.Y) * 0.5f,
			std::max(Min.Z, Max.Z) - (Min.Z + Max.Z) * 0.5f);
	}
	ActiveCollisionExtent = CollisionExtent * MeshExtent;
}
