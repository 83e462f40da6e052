/*
 * Registers the physics parameter classes, describes their native memory to the class system, and
 * stores or loads a mesh's collision shapes. UKMeshProps::Serialize drives the archive work: after
 * the base object's part it streams its plain values, then hands each shape array to
 * SerializeStoredArray, with the shape operators here giving the layout of one element. The order
 * of those calls is the stored format, so moving one makes existing packages unreadable.
 */
#include "engine/level/physics/KarmaParams.h"
#include "engine/level/StoredArray.h"

IMPLEMENT_CLASS(UKMeshProps, "Engine", "KMeshProps", 0)
IMPLEMENT_CLASS(AKRepulsor, "Engine", "KRepulsor", 0)
IMPLEMENT_CLASS(UKarmaParamsCollision, "Engine", "KarmaParamsCollision", 0)
IMPLEMENT_CLASS(UKarmaParams, "Engine", "KarmaParams", 0)
IMPLEMENT_CLASS(UKarmaParamsRBFull, "Engine", "KarmaParamsRBFull", 0)
IMPLEMENT_CLASS(UKarmaParamsSkel, "Engine", "KarmaParamsSkel", 0)

// The mesh properties keep their values out of the script's sight.
const FNativeMemberList UKMeshProps::MemberList = {"KMeshProps", (INT)sizeof(UKMeshProps), nullptr, 0};

namespace
{
	constexpr FNativeMember RepulsorRows[] = {NATIVE_RESERVE_ROW(AKRepulsor, RepulsorScriptRun)};
	constexpr FNativeMember CollisionRows[] = {NATIVE_RESERVE_ROW(UKarmaParamsCollision, CollisionScriptRun)};
	constexpr FNativeMember ParamsRows[] = {NATIVE_RESERVE_ROW(UKarmaParams, ParamsScriptRun)};
	constexpr FNativeMember RBFullRows[] = {NATIVE_RESERVE_ROW(UKarmaParamsRBFull, RBFullScriptRun)};
	constexpr FNativeMember SkelRows[] = {NATIVE_RESERVE_ROW(UKarmaParamsSkel, SkelScriptRun)};
	// A native member added after one of these runs makes the listed end fall short of sizeof and
	// stops the build here.
	static_assert(NativeMembersEnd(RepulsorRows, 1) == (INT)sizeof(AKRepulsor) && NativeMembersEnd(CollisionRows, 1) == (INT)sizeof(UKarmaParamsCollision) &&
			NativeMembersEnd(ParamsRows, 1) == (INT)sizeof(UKarmaParams) && NativeMembersEnd(RBFullRows, 1) == (INT)sizeof(UKarmaParamsRBFull) &&
			NativeMembersEnd(SkelRows, 1) == (INT)sizeof(UKarmaParamsSkel),
		"each list reaches the end of its class");

}

const FNativeMemberList AKRepulsor::MemberList = {"KRepulsor", (INT)sizeof(AKRepulsor), RepulsorRows, 1};
const FNativeMemberList UKarmaParamsCollision::MemberList = {"KarmaParamsCollision", (INT)sizeof(UKarmaParamsCollision), CollisionRows, 1};
const FNativeMemberList UKarmaParams::MemberList = {"KarmaParams", (INT)sizeof(UKarmaParams), ParamsRows, 1};
const FNativeMemberList UKarmaParamsRBFull::MemberList = {"KarmaParamsRBFull", (INT)sizeof(UKarmaParamsRBFull), RBFullRows, 1};
const FNativeMemberList UKarmaParamsSkel::MemberList = {"KarmaParamsSkel", (INT)sizeof(UKarmaParamsSkel), SkelRows, 1};

FArchive& operator<<(FArchive& Ar, FKSphereGeom& G)
{
	return Ar << G.Transform << G.Radius;
}

FArchive& operator<<(FArchive& Ar, FKBoxGeom& G)
{
	return Ar << G.Transform << G.X << G.Y << G.Z;
}

FArchive& operator<<(FArchive& Ar, FKCylinderGeom& G)
{
	return Ar << G.Transform << G.Radius << G.Height;
}

FArchive& operator<<(FArchive& Ar, FKConvexGeom& G)
{
	Ar << G.Transform;
	// The last argument is the fewest bytes one element takes, so a count of 100 points needs 1200
	// more bytes in the archive.
	SerializeStoredArray(Ar, G.Points, KPointBytes);
	return Ar;
}

void UKMeshProps::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	// After a failed base part the values keep what they had, instead of taking data from a wrong
	// position.
	if (Ar.IsError)
		return;
	for (FLOAT& Value : ScalarParams)
		Ar << Value;
	Ar << VectorParam.X << VectorParam.Y << VectorParam.Z;
	SerializeStoredArray(Ar, SphereGeoms, KSphereGeomBytes);
	SerializeStoredArray(Ar, BoxGeoms, KBoxGeomBytes);
	SerializeStoredArray(Ar, CylinderGeoms, KCylinderGeomBytes);
	// Hulls vary in length, so this is only a lower bound: one without points takes 64 + 1 = 65
	// bytes, and a larger figure could refuse it.
	SerializeStoredArray(Ar, ConvexGeoms, KConvexGeomMinBytes);
}
