/*
 * Reads and writes bone spheres and point pairs; loading below licensee version 20 resets
 * GroupName, so a reused record keeps no stale group.
 */
#include "engine/mesh/SkeletalMeshRecords.h"

FArchive& operator<<(FArchive& Ar, FBoneSphere& S)
{
	Ar << S.BoneName << S.Center << S.Radius;
	if (Ar.LicenseeVer >= 20)
		Ar << S.GroupName;
	else if (Ar.IsLoading)
		S.GroupName = FName();
	return Ar;
}

FArchive& operator<<(FArchive& Ar, FBonePointPair& P)
{
	Ar << P.BoneName << P.PointA << P.PointB;
	if (Ar.LicenseeVer >= 20)
		Ar << P.GroupName;
	else if (Ar.IsLoading)
		P.GroupName = FName();
	return Ar;
}
