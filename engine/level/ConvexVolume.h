#pragma once
#include "engine/level/Primitive.h"

// One face of a convex volume: its plane and its corners.
struct FConvexFace
{
	FPlane Plane;
	TArray<FVector> Vertices;

	friend FArchive& operator<<(FArchive& Ar, FConvexFace& Face);
};

// A convex volume stored as faces and planes with a box. It collides as
// any primitive does (its owner's cylinder); only its drawn bounds are its
// own.
class UConvexVolume : public UPrimitive
{
	DECLARE_CLASS(UConvexVolume, UPrimitive, UObject)
public:
	TArray<FConvexFace> Faces;
	TArray<FPlane> Planes;
	FBox VolumeBox;
	static const FNativeMemberList MemberList;

	UConvexVolume() {}

	void Serialize(FArchive& Ar) override;
	// The stored box, wherever the owner stands.
	FBox GetRenderBoundingBox(const AActor* Owner) override
	{
		(void)Owner;
		return VolumeBox;
	}
};
