#pragma once
#include "core/containers/Array.h"
#include "core/math/Color.h"
#include "core/math/Geometry.h"
#include "engine/actor/Actor.h"

class UMaterial;


// An entry of a grass actor's patch list (the script class's own data).
struct FGrassPatch
{
	FLOAT Words[4];
};

// A square patch of grass. It never ticks and has no primitive: it is
// level data for the render device's grass drawing, which keeps the
// generated blades by the actor's key bytes.
class AEGrassActor : public AActor
{
	DECLARE_CLASS(AEGrassActor, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/GrassActorMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AEGrassActor()
	{}

	// Marks the object loaded and drops the octree entries the package
	// held; no further actor steps.
	void PostLoad() override;
	// The actor's data, then GeometryHandle 0 (whatever the archive).
	void Serialize(FArchive& Ar) override;
	void PostEditChange() override {}
	UBOOL Tick(INT TickType, FLOAT DeltaSeconds) override
	{
		(void)TickType;
		(void)DeltaSeconds;
		return 0;
	}
	UPrimitive* GetPrimitive(UBOOL bAlternate) override
	{
		(void)bAlternate;
		return nullptr;
	}
};

// The point that disturbs grass and water; (0, 0, 0), and nothing moves it.
extern FVector GrassPushPoint;
