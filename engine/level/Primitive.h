#pragma once
#include "core/math/Geometry.h"
#include "core/object/CoreClasses.h"
#include "engine/level/CheckResult.h"

class AActor;

// The base of everything the level traces against or draws with bounds.
// On its own it stands for the owning actor's upright collision cylinder
// (CollisionRadius, CollisionHeight, centred on Location); models, meshes
// and volumes override the operations with their own geometry.
class UPrimitive : public UObject
{
	DECLARE_CLASS(UPrimitive, UObject, UObject)
public:
	FBox BoundingBox;
	FSphere BoundingSphere;
	static const FNativeMemberList MemberList;

	UPrimitive() {}

	// UObject.
	void Serialize(FArchive& Ar) override;

	// The primitive's own operations, in slot order. Checks answer 0 on a
	// touch or hit (Result filled) and 1 when clear; a missing owner is
	// always clear.
	virtual UBOOL PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags);
	virtual UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent,
		DWORD ExtraNodeFlags, DWORD TraceFlags);
	virtual FBox GetRenderBoundingBox(const AActor* Owner);
	virtual FSphere GetRenderBoundingSphere(const AActor* Owner);
	virtual FBox GetCollisionBoundingBox(const AActor* Owner) const;
	virtual UBOOL UseCylinderCollision(const AActor* Owner)
	{
		(void)Owner;
		return 1;
	}
	virtual void EmptyHook() {}
	// The owner's cylinder half-size and centre; zero without an owner.
	virtual FVector GetEncroachExtent(const AActor* Owner);
	virtual FVector GetEncroachCenter(const AActor* Owner);
};
