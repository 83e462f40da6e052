#pragma once
#include "core/math/Geometry.h"
#include "core/object/CoreClasses.h"

// Most vertices a polygon holds.
constexpr INT FPOLY_MAX_VERTICES = 32;

// One editable polygon that a BSP model was built from.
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
	INT PolyExtra = 0;

	// A stored vertex count outside 0..32 sets the archive's error.
	friend FArchive& operator<<(FArchive& Ar, FPoly& Poly);
};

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
