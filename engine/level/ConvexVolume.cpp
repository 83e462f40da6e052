/*
 * Stores and loads a convex volume after its primitive part. The order of the fields is the stored
 * layout; an error in the primitive part leaves faces, planes and box untouched.
 */
#include "engine/level/ConvexVolume.h"
#include "engine/level/StoredArray.h"

IMPLEMENT_CLASS(UConvexVolume, "Engine", "ConvexVolume", 0)

const FNativeMemberList UConvexVolume::MemberList = {"ConvexVolume", (INT)sizeof(UConvexVolume), nullptr, 0};

FArchive& operator<<(FArchive& Ar, FConvexFace& Face)
{
	Ar << Face.Plane;
	SerializeStoredArray(Ar, Face.Vertices, 12);
	return Ar;
}

void UConvexVolume::Serialize(FArchive& Ar)
{
	UPrimitive::Serialize(Ar);
	if (Ar.IsError)
		return;
	SerializeStoredArray(Ar, Faces, 17);
	SerializeStoredArray(Ar, Planes, 16);
	Ar << VolumeBox;
}
