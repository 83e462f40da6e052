#pragma once
#include "engine/mesh/LodMesh.h"

// The per-actor state of a skeletal mesh. Its checks go to the mesh; its
// render bounds are the mesh's own box and sphere.
class USkeletalMeshInstance : public ULodMeshInstance
{
	DECLARE_CLASS(USkeletalMeshInstance, ULodMeshInstance, UObject)
public:
	static const FNativeMemberList MemberList;

	USkeletalMeshInstance();

	// UPrimitive.
	FBox GetRenderBoundingBox(const AActor* Owner) override;
	FSphere GetRenderBoundingSphere(const AActor* Owner) override;
};
