#pragma once
// The physics parameter classes. No native code reads their values: they
// are registered so that packages whose objects use them load and save.
#include "core/math/Matrix.h"
#include "core/math/Geometry.h"
#include "core/math/Vector.h"
#include "engine/actor/Actor.h"

// One element of a mesh's physics properties: a frame and its values.
struct FKElemTransform
{
	FMatrix Transform;
};
struct FKSingleValueElem : FKElemTransform
{
	FLOAT Value = 0.f;
	friend FArchive& operator<<(FArchive& Ar, FKSingleValueElem& E);
};
struct FKTripleValueElem : FKElemTransform
{
	FLOAT Values[3] = {};
	friend FArchive& operator<<(FArchive& Ar, FKTripleValueElem& E);
};
struct FKPairValueElem : FKElemTransform
{
	FLOAT Values[2] = {};
	friend FArchive& operator<<(FArchive& Ar, FKPairValueElem& E);
};
// A point list: its points are stored, the points derived from them are
// not (they are empty after a load).
struct FKPointListElem : FKElemTransform
{
	TArray<FVector> Points;
	TArray<FPlane> DerivedPoints;
	friend FArchive& operator<<(FArchive& Ar, FKPointListElem& E);
};

// The physics properties of a mesh, in a stored form of their own.
class UKMeshProps : public UObject
{
	DECLARE_CLASS(UKMeshProps, UObject, UObject)
public:
	static constexpr INT ScalarCount = 6;
	FLOAT ScalarParams[ScalarCount] = {};
	FVector VectorParam;
	TArray<FKSingleValueElem> SingleValueElems;
	TArray<FKTripleValueElem> TripleValueElems;
	TArray<FKPairValueElem> PairValueElems;
	TArray<FKPointListElem> PointListElems;
	static const FNativeMemberList MemberList;

	UKMeshProps() {}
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
