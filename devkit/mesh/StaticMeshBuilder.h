#pragma once
#include "core/math/Color.h"
#include "core/math/Vector.h"

#include <vector>

class UMaterial;
class UObject;
class UStaticMesh;

// Builds static meshes from triangles: one list section per material,
// unshared vertices with their normal, a white colour and one UV set, the
// source triangles, and the collision data no stored form can make
// without a builder: collision triangles with their side planes and a BSP
// over them. Every subtree of the BSP lies wholly on its side of its node's
// plane (triangles that straddle a plane are split, those in it are
// chained), every node box encloses its triangle and subtree, and the
// mesh's box and sphere enclose the vertices.
class FStaticMeshBuilder
{
public:
	// A triangle seen from its front runs counter-clockwise (its normal is
	// (B - A) ^ (C - A)).
	void AddTriangle(const FVector& A, const FVector& B, const FVector& C, INT Material = 0);
	// An axis-aligned box with its faces outwards.
	void AddBox(const FVector& Min, const FVector& Max, INT Material = 0);
	// A wedge inside Min..Max: its floor at Min.Z, a slope rising along +X
	// from Min.Z at Min.X to Max.Z at Max.X, an upright back at Max.X.
	void AddWedge(const FVector& Min, const FVector& Max, INT Material = 0);

	// From now on, texture coordinates are the two axes across each
	// triangle's normal's largest component (a floor takes X and Y, a wall
	// along X takes X and Z) of its corners moved by Offset (where the
	// mesh's origin will stand), one texture repeat every UnitsPerRepeat;
	// by default they run along (X + Z, Y + Z) / 256.
	void SetAxisMapping(FLOAT UnitsPerRepeat, const FVector& Offset = FVector(0.f, 0.f, 0.f))
	{
		AxisRepeat = UnitsPerRepeat;
		AxisOffset = Offset;
	}

	// Makes the mesh in Outer; Materials gives entry i to section i (none
	// for an untextured mesh). With SeparateCollision the collision
	// triangles index CollisionPositions, else Positions (which then also
	// holds the vertices that splitting made).
	UStaticMesh* Build(UObject* Outer, const TCHAR* Name, const std::vector<UMaterial*>& Materials = {}, bool SeparateCollision = true) const;

	INT TriangleCount() const { return (INT)Triangles.size(); }

private:
	struct FInputTriangle
	{
		FVector V[3];
		INT Material;
		FLOAT AxisRepeat;
		FVector AxisOffset;
	};
	std::vector<FInputTriangle> Triangles;
	FLOAT AxisRepeat = 0.f;
	FVector AxisOffset = FVector(0.f, 0.f, 0.f);
};

// The collision tree of a built mesh holds (for tests): every node's box
// encloses its triangle and subtree, and every subtree lies on its side of
// its node's plane (within Slack). Null when it holds, else what broke.
const char* CheckStaticMeshTree(const UStaticMesh& Mesh, FLOAT Slack = 0.01f);
