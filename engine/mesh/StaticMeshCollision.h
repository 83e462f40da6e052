#pragma once
#include "core/math/Matrix.h"
#include "engine/mesh/StaticMesh.h"

#include <cmath>

struct FCacheItem;

// The signed distance of V from the plane, and how far a box of half size
// Extent reaches along the plane's normal.
inline FLOAT MeshPlaneDot(const FPlane& P, const FVector& V) { return P.X * V.X + P.Y * V.Y + P.Z * V.Z - P.W; }
inline FLOAT MeshReach(const FPlane& P, const FVector& Extent)
{
	return std::fabs(P.X) * std::fabs(Extent.X) + std::fabs(P.Y) * std::fabs(Extent.Y) + std::fabs(P.Z) * std::fabs(Extent.Z);
}

// The memory cache's id kind of a collision block.
constexpr BYTE MESH_COLLISION_CACHE_KIND = 0xE3;
// The largest block the memory cache holds for one owner and mesh.
constexpr INT MESH_COLLISION_BLOCK_LIMIT = 0x40000;

// World-space collision data of one owner and mesh: the owner's frames,
// then one plane entry per collision triangle and one position entry per
// collision position, computed on first use. Entries of a static owner
// stay valid across checks; those of any other owner are recomputed at
// every use. The counter goes up at every check that uses the block, and a
// plane entry's stamp tells whether its triangle was tested in this check.
struct alignas(16) FStaticMeshCollisionCheck
{
	struct alignas(16) FPlaneEntry
	{
		INT Valid;
		FPlane Plane;
		DWORD Stamp;
	};
	struct alignas(16) FPositionEntry
	{
		INT Valid;
		FVector Position;
	};

	AActor* Owner;
	UStaticMesh* Mesh;
	FMatrix WorldToLocal;
	FMatrix LocalToWorld;
	// Of the local-to-world matrix; below 0 for a mirrored owner.
	FLOAT Determinant;
	DWORD Counter;
	UBOOL OwnerIsStatic;
	FPlaneEntry* Planes;
	FPositionEntry* Positions;

	// The bytes of a block for Mesh.
	static INT BlockSize(const UStaticMesh* Mesh);
	// Fills the block at its own address for Owner and Mesh: frames and
	// determinant from the owner, every entry invalid, counter 0.
	void Init(AActor* InOwner, UStaticMesh* InMesh);
	// The owner's frames again (an owner that may move).
	void RefreshFrames();
	FVector GetWorldVertex(INT Index);
	FPlane GetWorldPlane(INT Triangle);
};

// The block of one check: found in (or made in) the memory cache and
// locked, or, when the cache cannot hold it, taken from the main memory
// stack for this check alone. Released (unlocked or popped) when the check
// ends.
class FStaticMeshCollisionBlock
{
public:
	FStaticMeshCollisionBlock(UStaticMesh* Mesh, AActor* Owner);
	~FStaticMeshCollisionBlock();
	FStaticMeshCollisionBlock(const FStaticMeshCollisionBlock&) = delete;
	FStaticMeshCollisionBlock& operator=(const FStaticMeshCollisionBlock&) = delete;

	// Null only when no memory at all could be found.
	FStaticMeshCollisionCheck* Check = nullptr;

private:
	QWORD Id = 0;
	FCacheItem* Item = nullptr;
	BYTE* StackTop = nullptr;
	void* StackChunk = nullptr;
	bool FromStack = false;
};

// The 64-bit memory-cache id of the block of Owner and Mesh.
QWORD MeshCollisionCacheId(const UObject* Owner, const UObject* Mesh);

// The state of one triangle's separating-axis test of a box.
struct FTrianglePointTest
{
	FVector Location;
	FVector Extent;
	FPlane HitNormal;
	FLOAT BestDepth;
};

// The state of one triangle's separating-axis test of a swept box.
struct FTriangleSweepTest
{
	FVector Start;
	FVector End;
	FVector Extent;
	FPlane HitNormal;
	UBOOL StepUp;
	FVector Direction;
	FLOAT EntryTime;
	FLOAT ExitTime;
	UBOOL NormalSet;

	FTriangleSweepTest(const FVector& InStart, const FVector& InEnd, const FVector& InExtent, FLOAT InExitTime);
};

// The separating-axis tests (StaticMeshTriangleTests.cpp).
bool PointCheckAxis(const FPlane& Plane, FTrianglePointTest& Test);
bool LineCheckAxis(const FPlane& Plane, FTriangleSweepTest& Test);
bool PointCheckBoxAxes(const FBox& Box, FTrianglePointTest& Test);
bool LineCheckBoxAxes(const FBox& Box, FTriangleSweepTest& Test);
bool PointCheckEdgeAxis(const FVector& Point, const FVector& Edge, const FVector& Side, const FVector& Axis, FTrianglePointTest& Test);
bool LineCheckEdgeAxis(const FVector& Point, const FVector& Edge, const FVector& Side, const FVector& Axis, FTriangleSweepTest& Test);
// Whether the box of Test overlaps triangle T (index Index) on every axis.
bool PointCheckTriangle(FStaticMeshCollisionCheck& Block, const FMeshCollisionTriangle& T, INT Index, FTrianglePointTest& Test);
// Whether the swept box of Test meets triangle T on every axis; the hit
// normal and entry time are in Test.
bool LineCheckTriangle(FStaticMeshCollisionCheck& Block, const FMeshCollisionTriangle& T, INT Index, FTriangleSweepTest& Test);
