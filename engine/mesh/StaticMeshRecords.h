#pragma once
#include "core/containers/Array.h"
#include "core/containers/LazyArray.h"
#include "core/math/Color.h"
#include "core/math/Geometry.h"
#include "engine/mesh/MeshStreams.h"

class UMaterial;
class UStaticMesh;

// The records a static mesh keeps, with their stored forms. Every reader
// takes counts from the file through the bounded array reads; what the
// records index is checked by the mesh once the whole mesh is read.

constexpr _WORD MESH_INDEX_NONE = 0xFFFF;
// The most texture-coordinate sets a source triangle holds.
constexpr INT MESH_MAX_UV_SETS = 8;

// One run of primitives of the index buffer. Stored: strip flag (int32),
// first index, two vertex-range words, triangle count and primitive count
// (uint16 each); 14 bytes.
struct FMeshSection
{
	INT IsStrip = 0;
	// Set while loading from the section's material entry; not stored.
	INT SoftClip = 0;
	_WORD FirstIndex = 0;
	_WORD MinVertexIndex = 0xFFFF;
	_WORD MaxVertexIndex = 0xFFFF;
	_WORD TriangleCount = 0;
	_WORD PrimitiveCount = 0;
	// The section's recorded lists in the display-list cache (its record
	// belongs to the cache); none until recorded.
	void* CacheRecord = nullptr;

	// The indices the section draws: 3 per triangle of a list, count + 2
	// for a strip (none for an empty section).
	INT IndexCount() const { return PrimitiveCount == 0 ? 0 : IsStrip ? PrimitiveCount + 2
																	  : PrimitiveCount * 3; }

	friend FArchive& operator<<(FArchive& Ar, FMeshSection& S)
	{
		return Ar << S.IsStrip << S.FirstIndex << S.MinVertexIndex << S.MaxVertexIndex << S.TriangleCount << S.PrimitiveCount;
	}
};
template<> struct TStoredElementBytes<FMeshSection>
{
	static constexpr INT Value = 14;
};

// A material entry (script struct "StaticMeshMaterial"): entry i belongs
// to section i. The remembered switches are the values at the last edit.
struct FStaticMeshMaterial
{
	UMaterial* Material = nullptr;
	UBOOL EnableCollision = 0;
	UBOOL EnableCollisionAtEdit = 0;
	UBOOL DisableCastShadows = 0;
	UBOOL DisableCastShadowsAtEdit = 0;
	UBOOL SoftClipper = 0;
};

// A level of detail (script struct "StaticMeshLod"). An entry made while
// loading starts at 524288 before the stored distance replaces it.
struct FStaticMeshLod
{
	static constexpr FLOAT DEFAULT_DISTANCE = 524288.f;
	UStaticMesh* StaticMesh = nullptr;
	FLOAT DisplayDistance = DEFAULT_DISTANCE;
	friend FArchive& operator<<(FArchive& Ar, FStaticMeshLod& Lod);
};
template<> struct TStoredElementBytes<FStaticMeshLod>
{
	static constexpr INT Value = 5;
};

// A collision triangle in the mesh's local space: its plane, then one side
// plane per edge pointing away from the triangle (a point of the triangle
// is behind all three), the three collision-position indices and the
// material index. Stored: 16 floats, then the four 16-bit values (from
// package version 137 on; compact indices before); 72 bytes.
struct FMeshCollisionTriangle
{
	FPlane Planes[4];
	_WORD Vertices[3] = {0, 0, 0};
	_WORD MaterialIndex = 0;
	friend FArchive& operator<<(FArchive& Ar, FMeshCollisionTriangle& T);
};
template<> struct TStoredElementBytes<FMeshCollisionTriangle>
{
	static constexpr INT Value = 68;
};

// A node of the collision tree: its triangle, the next node of the same
// plane, the back (negative side) and front children (0xFFFF for none),
// and a box enclosing the node's triangle and subtree. Stored: the four
// 16-bit values (compact indices before package version 137), 6 floats
// and the valid byte; 49 bytes.
struct FMeshCollisionNode
{
	_WORD Triangle = 0;
	_WORD Coplanar = MESH_INDEX_NONE;
	_WORD Back = MESH_INDEX_NONE;
	_WORD Front = MESH_INDEX_NONE;
	FBox Box;
	friend FArchive& operator<<(FArchive& Ar, FMeshCollisionNode& N);
};
template<> struct TStoredElementBytes<FMeshCollisionNode>
{
	static constexpr INT Value = 29;
};

// A triangle the mesh was built from. Stored: the corners (9 floats), the
// set count N, then N times the three corners' {U, V}, the corners'
// colours (12 bytes), the material index and the smoothing mask (int32),
// and above licensee version 27 ten more words. A count above 8 fails the
// archive.
struct FMeshSourceTriangle
{
	FVector Corners[3];
	FMeshUV UVs[3][MESH_MAX_UV_SETS];
	FColor Colors[3];
	INT MaterialIndex = 0;
	DWORD SmoothingMask = 0;
	INT UVCount = 0;
	friend FArchive& operator<<(FArchive& Ar, FMeshSourceTriangle& T);
};
template<> struct TStoredElementBytes<FMeshSourceTriangle>
{
	static constexpr INT Value = 60;
};
typedef TLazyArrayOf<FMeshSourceTriangle> FMeshSourceTriangles;

// A node of the (unused) box tree: a word, the box and two children.
// Stored: 6 floats, the word, two 16-bit children; 32 bytes.
struct FMeshBoxNode
{
	DWORD Word = 0;
	FVector Min{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
	FVector Max{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
	_WORD Children[2] = {0xFFFF, 0xFFFF};
	friend FArchive& operator<<(FArchive& Ar, FMeshBoxNode& N)
	{
		return Ar << N.Min << N.Max << N.Word << N.Children[0] << N.Children[1];
	}
};
template<> struct TStoredElementBytes<FMeshBoxNode>
{
	static constexpr INT Value = 32;
};

// Four 16-bit values of the box tree.
struct FMeshIndexQuad
{
	_WORD Values[4] = {0, 0, 0, 0};
	friend FArchive& operator<<(FArchive& Ar, FMeshIndexQuad& Q) { return Ar << Q.Values[0] << Q.Values[1] << Q.Values[2] << Q.Values[3]; }
};
template<> struct TStoredElementBytes<FMeshIndexQuad>
{
	static constexpr INT Value = 8;
};
