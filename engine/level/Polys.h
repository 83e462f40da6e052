#pragma once
#include "core/math/Geometry.h"
#include "core/object/CoreClasses.h"

// Most vertices a polygon holds.
constexpr INT FPOLY_MAX_VERTICES = 32;
// The fewest bytes a stored polygon takes (no vertices, one-byte indices).
constexpr INT FPOLY_MIN_STORED_BYTES = 57;

// Where a polygon lies against a plane, as FPoly::SplitWithPlane answers.
enum ESplitType
{
	SP_Coplanar = 0, // every vertex within 0.25 of the plane
	SP_Front = 1,
	SP_Back = 2,
	SP_Split = 3, // vertices clearly on both sides
};

// One editable convex polygon: what a BSP model was built from, and what
// the scene clips against view volumes.
struct FPoly
{
	FVector Base; // the origin
	FVector Normal;
	FVector TextureU;
	FVector TextureV;
	FVector Vertices[FPOLY_MAX_VERTICES];
	INT VertexCount = 0;
	DWORD PolyBits = 0;
	UObject* BrushActor = nullptr;
	UObject* Material = nullptr;
	FName TagName;
	INT LinkIndex = INDEX_NONE;
	INT BrushPolyIndex = INDEX_NONE;
	INT LinkSurfIndex = INDEX_NONE;
	FVector ExtraVector;
	FVector TextureData[3];
	INT PolyExtra = 0;
	FLOAT LightMapScale = 32.f;

	// Back to a fresh polygon: no vertices, zero vectors and flags, no
	// owners, link indices -1, light map scale 32. Only the first 24 bytes
	// of the texture data are cleared.
	void Init();
	// Turns the polygon to face the other way: the normal negated and the
	// vertex order reversed.
	void Reverse();
	// Sorts the polygon against the plane (ESplitType). Vertices within
	// 0.25 of the plane do not count as being on a side. A polygon with
	// vertices clearly on both sides is cut when Front is given: each part
	// gets its vertices and every other field of this polygon. A part that
	// would pass 32 vertices cannot be held: then the outputs are left as
	// they are and SP_Split is still answered.
	INT SplitWithPlane(const FPlane& Plane, FPoly* Front, FPoly* Back) const;
	// Keeps the part in front of the plane through Base with the normal,
	// and answers its vertex count, 0 when the polygon lies behind. With
	// NoOverflow a polygon of 30 or more vertices is never cut (it is kept
	// or dropped whole); a polygon whose cut part could not be held is kept
	// whole as well.
	INT Split(const FVector& InNormal, const FVector& InBase, UBOOL NoOverflow);

	// A stored vertex count outside 0..32 sets the archive's error.
	friend FArchive& operator<<(FArchive& Ar, FPoly& Poly);
};

// An array of polygons checks a loaded count against what the archive holds
// at FPOLY_MIN_STORED_BYTES a polygon before reserving storage for it.
template<> struct TStoredElementBytes<FPoly>
{
	static constexpr INT Value = FPOLY_MIN_STORED_BYTES;
};

// The point where the line through P1 and P2 meets the plane. The line must
// not run parallel to the plane.
FVector LinePlaneIntersection(const FVector& P1, const FVector& P2, const FPlane& Plane);

// The list of editable polygons of a model. Loading reads the stored
// polygons and drops them: a loaded list is empty.
class UPolys : public UObject
{
	DECLARE_CLASS(UPolys, UObject, UObject)
public:
	TArray<FPoly> Element;
	UObject* ElementOwner = nullptr; // the list itself
	static const FNativeMemberList MemberList;

	UPolys() { ElementOwner = this; }
	void Serialize(FArchive& Ar) override;
};
