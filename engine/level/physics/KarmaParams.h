#pragma once
// The physics parameter classes. No native code reads their values: they
// are registered so that packages whose objects use them load and save.
#include "core/math/Matrix.h"
#include "core/math/Geometry.h"
#include "core/math/Vector.h"
#include "engine/actor/Actor.h"

// The collision shapes of a mesh's physics properties, each placed by a
// frame of its own. The values are kept as they are stored (their units
// and axes are the physics engine's business). Stored form: the frame's
// 16 values row by row, then the shape's values; a hull's points as a
// vector array (X, Y, Z of each), its planes never (they are worked out
// again after a load and empty until then).
struct FKSphereGeom
{
	FMatrix Transform;
	FLOAT Radius = 0.f;
	friend FArchive& operator<<(FArchive& Ar, FKSphereGeom& G);
};
// X, Y and Z: the box's extents along the axes of its frame.
struct FKBoxGeom
{
	FMatrix Transform;
	FLOAT X = 0.f, Y = 0.f, Z = 0.f;
	friend FArchive& operator<<(FArchive& Ar, FKBoxGeom& G);
};
struct FKCylinderGeom
{
	FMatrix Transform;
	FLOAT Radius = 0.f, Height = 0.f;
	friend FArchive& operator<<(FArchive& Ar, FKCylinderGeom& G);
};
struct FKConvexGeom
{
	FMatrix Transform;
	TArray<FVector> Points;
	// Declared after the points, so freed before them.
	TArray<FPlane> Planes;
	friend FArchive& operator<<(FArchive& Ar, FKConvexGeom& G);
};

// The smallest stored form of each shape: a frame of 16 floats and its
// values; a hull's frame and a point count of at least one byte.
constexpr INT KGeomFrameBytes = 64;
constexpr INT KSphereGeomBytes = KGeomFrameBytes + 4;
constexpr INT KBoxGeomBytes = KGeomFrameBytes + 12;
constexpr INT KCylinderGeomBytes = KGeomFrameBytes + 8;
constexpr INT KConvexGeomMinBytes = KGeomFrameBytes + 1;
constexpr INT KPointBytes = 12;

// The physics properties of a mesh: nine values of their own (six scalars
// and a vector), then its collision shapes by kind, in a stored form of
// their own. Freed in the reverse order of the members: the hulls first
// (each one's planes, then its points), then the cylinders, boxes and
// spheres.
class UKMeshProps : public UObject
{
	DECLARE_CLASS(UKMeshProps, UObject, UObject)
public:
	static constexpr INT ScalarCount = 6;
	FLOAT ScalarParams[ScalarCount] = {};
	FVector VectorParam;
	TArray<FKSphereGeom> SphereGeoms;
	TArray<FKBoxGeom> BoxGeoms;
	TArray<FKCylinderGeom> CylinderGeoms;
	TArray<FKConvexGeom> ConvexGeoms;
	static const FNativeMemberList MemberList;

	UKMeshProps() {}
	// The object's own part, the nine values, then the spheres, boxes,
	// cylinders and hulls. A stored count that the rest of the archive
	// cannot hold sets the archive's error before any storage is taken.
	void Serialize(FArchive& Ar) override;
};

// An actor that pushes physics objects away; it behaves as a plain actor.
class AKRepulsor : public AActor
{
	DECLARE_CLASS(AKRepulsor, AActor, UObject)
public:
	// Script-only values.
	alignas(8) BYTE RepulsorScriptRun[48];
	static const FNativeMemberList MemberList;
	AKRepulsor() {}
};

// Parameter records whose values are all script-declared properties.
class UKarmaParamsCollision : public UObject
{
	DECLARE_CLASS(UKarmaParamsCollision, UObject, UObject)
public:
	alignas(8) BYTE CollisionScriptRun[40];
	static const FNativeMemberList MemberList;
	UKarmaParamsCollision() {}
};

class UKarmaParams : public UKarmaParamsCollision
{
	DECLARE_CLASS(UKarmaParams, UKarmaParamsCollision, UObject)
public:
	// Holds one array among the values.
	alignas(8) BYTE ParamsScriptRun[104];
	static const FNativeMemberList MemberList;
	UKarmaParams() {}
};

class UKarmaParamsRBFull : public UKarmaParams
{
	DECLARE_CLASS(UKarmaParamsRBFull, UKarmaParams, UObject)
public:
	alignas(8) BYTE RBFullScriptRun[48];
	static const FNativeMemberList MemberList;
	UKarmaParamsRBFull() {}
};

class UKarmaParamsSkel : public UKarmaParams
{
	DECLARE_CLASS(UKarmaParamsSkel, UKarmaParams, UObject)
public:
	// Holds one string among the values.
	alignas(8) BYTE SkelScriptRun[72];
	static const FNativeMemberList MemberList;
	UKarmaParamsSkel() {}
};
