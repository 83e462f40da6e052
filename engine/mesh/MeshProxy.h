#pragma once
#include "core/math/Geometry.h"
#include "core/math/Matrix.h"
#include "core/object/CoreClasses.h"

// The shapes of a mesh proxy.
struct FMeshProxySphere
{
	FMatrix Transform;
	FLOAT Radius = 0.f;
};
struct FMeshProxyBox
{
	FMatrix Transform;
	FVector Extent;
};
struct FMeshProxyCapsule
{
	FVector Start;
	FVector End;
	FLOAT Radius = 0.f;
};
struct FMeshProxyConvex
{
	TArray<FVector> Vertices;
	TArray<FPlane> Planes;
};
struct FMeshProxyTriMesh
{
	TArray<FVector> Vertices;
	TArray<INT> Indices;
};

// A simplified description of a mesh in simple shapes, carried by packages
// beside the meshes and kept as stored data: nothing else reads it.
//
// Stored form (little-endian; arrays are a compact-index count and the
// elements): IntParam, the three FloatParams and VectorParam (three
// floats): 28 bytes; then Spheres (the 16 floats of the transform row by
// row and the radius: 68 bytes each), Boxes (transform and extent: 76
// bytes), Capsules (start, end, radius: 28 bytes), Convexes (vertices of
// 12 bytes, planes of 16) and, from package version 128, TriMeshes
// (vertices, then the indices as one block of 4 bytes each). Loading an
// array destroys the old elements with their nested arrays and reallocates
// it to exactly the stored count, checked against what remains (nested
// counts included); a damaged proxy sets the archive's error and is left
// without shapes.
class UHkMeshProxy : public UObject
{
	DECLARE_CLASS(UHkMeshProxy, UObject, UObject)
public:
	INT IntParam;
	FLOAT FloatParams[3];
	FVector VectorParam;
	TArray<FMeshProxySphere> Spheres;
	TArray<FMeshProxyBox> Boxes;
	TArray<FMeshProxyCapsule> Capsules;
	TArray<FMeshProxyConvex> Convexes;
	TArray<FMeshProxyTriMesh> TriMeshes;
	static const FNativeMemberList MemberList;

	UHkMeshProxy();
	// The shapes go in the order TriMeshes, Convexes, Capsules, Boxes,
	// Spheres, each with its nested arrays.
	~UHkMeshProxy() override;

	// UObject.
	void Serialize(FArchive& Ar) override;
	// Drops every shape.
	void EmptyShapes();
};
