#pragma once
#include "core/math/Matrix.h"
#include "engine/level/ModelRegion.h"
#include "engine/level/ModelSection.h"
#include "engine/level/Primitive.h"
#include "engine/render/LightMaps.h"

class UPolys;

// Node flag bits.
enum EModelNodeFlags : BYTE
{
	NF_NotCsg = 0x01,      // the polygon does not separate solid from empty
	NF_NotVisBlock = 0x20, // nor does this one
	NF_LoadMask = 0x1F,    // the bits a load keeps
	NF_Separating = 0x21,  // the bits tested before a node may separate
};

// Surface flag bits the model reads.
enum EModelSurfaceFlags : DWORD
{
	SF_Portal = 0x80,           // does not end the outside state of a line
	SF_SectionMask = 0x2400100, // the bits that group render sections
};

// The trace-flag bits the model reads.
enum EModelTraceFlags : DWORD
{
	MTF_IgnoreStartSolid = 0x10, // hits count only once the line has been outside
	MTF_FindMaterial = 0x1000,   // find the hit polygon and its material
};

// A hull entry: a node index in the low 30 bits, bit 30 when flipped.
constexpr INT HULL_FLIPPED = 0x40000000;
constexpr INT HULL_NODE_MASK = 0x3FFFFFFF;
// Most planes a hull check reads.
constexpr INT MAX_HULL_PLANES = 64;
constexpr INT MAX_MODEL_ZONES = 64;
// Deepest tree a load accepts: the walks recurse down it.
constexpr INT MAX_MODEL_DEPTH = 1024;

// One node of the tree: a splitting plane and, optionally, a polygon on it.
struct FModelNode
{
	FPlane Plane;
	QWORD ZoneBits = 0;
	INT FirstVertexRef = 0;
	INT SurfaceIndex = 0;
	INT BackChild = INDEX_NONE;
	INT FrontChild = INDEX_NONE;
	INT CoplanarNext = INDEX_NONE;
	FLOAT SphereA[4] = {};
	FLOAT SphereB[4] = {};
	INT HullStart = INDEX_NONE;
	INT BoundIndex = INDEX_NONE;
	BYTE SideZone[2] = {};
	BYTE VertexCount = 0;
	BYTE NodeBits = 0;
	INT SideLeaf[2] = {INDEX_NONE, INDEX_NONE};
	INT SectionIndex = INDEX_NONE;
	INT SectionFirstVertex = INDEX_NONE;
	INT LightMapIndex = INDEX_NONE;
	// Run-time attachments of the render subsystem; never stored.
	TArray<void*> RenderItems;

	friend FArchive& operator<<(FArchive& Ar, FModelNode& N);
};

struct FModelVertexRef
{
	INT PointIndex = 0;
	INT SideIndex = INDEX_NONE;

	friend FArchive& operator<<(FArchive& Ar, FModelVertexRef& V) { return Ar << AR_INDEX(V.PointIndex) << AR_INDEX(V.SideIndex); }
};

// One surface: a plane, a material and a texture frame.
struct FModelSurface
{
	UObject* Material = nullptr; // null: the engine's default material
	DWORD SurfaceFlags = 0;
	INT BasePoint = 0;
	INT NormalIndex = 0;
	INT TextureUIndex = 0;
	INT TextureVIndex = 0;
	INT BrushPolyIndex = INDEX_NONE;
	UObject* BrushActor = nullptr;
	TArray<INT> NodeIndices; // rebuilt by PostLoad, never stored
	FPlane Plane;
	FLOAT SurfScale = 0.f;

	friend FArchive& operator<<(FArchive& Ar, FModelSurface& S);
};

struct FModelLeaf
{
	INT LeafZone = 0;
	INT LeafValue1 = 0;
	INT LeafValue2 = 0;
	QWORD LeafMask = 0;

	friend FArchive& operator<<(FArchive& Ar, FModelLeaf& L);
};

struct FModelZone
{
	UObject* ZoneInfoActor = nullptr; // null: the level's own info
	INT ZoneValue = 0;
	QWORD ConnectMask = 0;
	QWORD VisibleMask = 0;
};

// The model's light-map blocks are the render side's surface light maps;
// the serialiser builds them and their atlases in place, and a loaded model
// drops them again.
using FModelLightMap = FSurfaceLightMap;

// The binary-space-partition model of a level or a brush: the tree of
// planes and polygons, the surfaces, points and vectors they share, the
// convex hulls collision uses, leaves and zones, and the render sections.
//
// Loaded models are untrusted: Serialize checks every count, index and the
// tree's shape, and refuses a bad model with the archive's error (the model
// is then left empty), so that every walk below stays in bounds.
class UModel : public UPrimitive
{
	DECLARE_CLASS(UModel, UPrimitive, UObject)
public:
	UPolys* PolyList = nullptr;
	TArray<FModelNode> NodeList;
	TArray<FModelVertexRef> VertexRefs;
	TArray<FVector> DirectionList;
	TArray<FVector> PointList;
	TArray<FModelSurface> SurfaceList;
	TArray<FBox> BoundList;
	TArray<INT> HullData;
	TArray<FModelLeaf> LeafList;
	TArray<UObject*> ActorRefs;
	TArray<FModelSection> SectionList;
	TArray<FLightMapTexture> LightMapTextureList;
	TArray<FSurfaceLightMap> LightMapList;
	TArray<INT> ExtraIndices;
	INT OutsideAtRoot = 1;
	INT AuxFlag = 0;
	INT SharedSideCount = 4;
	INT ZoneCount = 0;
	FModelZone ZoneTable[MAX_MODEL_ZONES];
	static const FNativeMemberList MemberList;

	UModel();

	// UObject.
	void PostLoad() override;
	void Destroy() override;
	void Serialize(FArchive& Ar) override;

	// UPrimitive.
	UBOOL PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent, DWORD ExtraNodeFlags) override;
	UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent,
		DWORD ExtraNodeFlags, DWORD TraceFlags) override;
	FBox GetRenderBoundingBox(const AActor* Owner) override
	{
		(void)Owner;
		return BoundingBox;
	}
	FBox GetCollisionBoundingBox(const AActor* Owner) const override;
	UBOOL UseCylinderCollision(const AActor* Owner) override
	{
		(void)Owner;
		return 0;
	}
	FVector GetEncroachExtent(const AActor* Owner) override;
	FVector GetEncroachCenter(const AActor* Owner) override;

	// Empties the tree and its lists (with EmptySurfInfo also the points,
	// vectors and surfaces; with EmptyPolys a new empty polygon list) and
	// resets the zones.
	void EmptyModel(UBOOL EmptySurfInfo, UBOOL EmptyPolys);
	// The bounds of the polygon list's vertices, or a zero invalid box.
	void BuildBound();
	// Every list's capacity brought down to its count.
	void ShrinkModel();
	void ModifyPolys();

	// Whether the segment never passes through solid space.
	UBOOL IsLineClear(const FVector& A, const FVector& B) const;
	// The zone and leaf of a point.
	void PointRegion(FModelRegion& Region, AZoneInfo* DefaultZoneActor, const FVector& Point) const;
	// The first node of the coplanar chain from Node whose polygon holds the
	// point, or INDEX_NONE.
	INT FindCoplanarPolygonNode(INT Node, const FVector& Point) const;

	// Render sections and leaf queries.
	void BuildRenderData();
	void FreeRenderData(FRenderResourceFlush* Device);
	void GetBoxLeaves(const FBox& Box, TArray<INT>& OutLeaves) const;

	// Checks the loaded data: counts, every index and the tree's shape.
	// Answers false for a model the walks could not run on safely.
	bool IsWellFormed() const;

private:
	void ReleaseRenderItems();
	void EmptyLightMaps();
};

// The line where two planes meet; false (and zero vectors) when they are
// parallel.
UBOOL PlaneLineIntersection(const FPlane& A, const FPlane& B, FVector& Point, FVector& Direction);
