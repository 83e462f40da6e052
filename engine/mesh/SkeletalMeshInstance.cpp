#include "engine/mesh/SkeletalMeshInstance.h"

// Class flags 0x8: transient.
IMPLEMENT_CLASS(USkeletalMeshInstance, "Engine", "SkeletalMeshInstance", 0x8)

// No script-visible members.
const FNativeMemberList USkeletalMeshInstance::MemberList = {"SkeletalMeshInstance", (INT)sizeof(USkeletalMeshInstance), nullptr, 0};

USkeletalMeshInstance::USkeletalMeshInstance()
{
	bSkeletalInstance = 1;
}

FBox USkeletalMeshInstance::GetRenderBoundingBox(const AActor* Owner)
{
	(void)Owner;
	return Mesh ? Mesh->BoundingBox : FBox();
}

FSphere USkeletalMeshInstance::GetRenderBoundingSphere(const AActor* Owner)
{
	(void)Owner;
	return Mesh ? Mesh->BoundingSphere : FSphere();
}
