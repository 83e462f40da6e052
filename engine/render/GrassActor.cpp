#include "engine/render/GrassActor.h"
#include "platform/ImageSection.h"

IMPLEMENT_CLASS(AEGrassActor, "Engine", "EGrassActor", 0)

#define NATIVE_MEMBER_CLASS AEGrassActor
#define NATIVE_MEMBER_NAME "EGrassActor"
#define NATIVE_MEMBER_FILE "engine/render/GrassActorMembers.inc"
#include "core/object/NativeMemberRows.inc"

ENGINE_IMAGE_DATA FVector GrassPushPoint(0.f, 0.f, 0.f);

void AEGrassActor::PostLoad()
{
	SetFlags(OF_PostLoaded);
	// Octree entries read from the package name no node of this run's
	// hash, and leaving the hash goes by them: they go, as every loaded
	// actor's do.
	OctreeNodes.Empty();
}

void AEGrassActor::Serialize(FArchive& Ar)
{
	AActor::Serialize(Ar);
	GeometryHandle = 0;
}
