#pragma once
#include "core/base/Types.h"

// The software clipper: draws static-mesh and terrain triangles against
// user clip planes, which the graphics engine cannot do itself. Clipped
// polygons are written straight into blocks of the open frame list and
// drawn as fans from there.
//
// Each crossing plane can add one vertex to a triangle, and a polygon is
// written into an output block that may already be filled up to its limit
// (116 of its 128 vertices), so a polygon must never grow past the 12
// vertices of the reserve. A polygon that would (a triangle crossing more
// than nine planes) is split: it is cut into the triangles of its fan and
// each goes on through the remaining planes on its own. So any number of
// planes is clipped exactly and no block is ever overrun.

// A vertex as the clipper carries it (24 bytes): texture coordinates, four
// bytes of colour (or a normal), position.
struct FClipVertex
{
	FLOAT U, V;
	BYTE Bytes[4];
	FLOAT X, Y, Z;
};
static_assert(sizeof(FClipVertex) == 24);

// A point is inside when D - (NX x + NY y + NZ z) is not negative.
struct FClipPlane
{
	FLOAT NX, NY, NZ, D;
};

constexpr INT CLIP_MAX_USER_PLANES = 32;
constexpr DWORD CLIP_VERTEX_BYTES = 24;
constexpr DWORD CLIP_BLOCK_BYTES = 3072;
constexpr INT CLIP_BLOCK_VERTICES = CLIP_BLOCK_BYTES / CLIP_VERTEX_BYTES; // 128
constexpr INT CLIP_BLOCK_LIMIT = 116;
// The largest polygon ever written into a block.
constexpr INT CLIP_MAX_POLYGON = CLIP_BLOCK_VERTICES - CLIP_BLOCK_LIMIT; // 12

// Counted faults of the clipper.
struct FClipperErrors
{
	DWORD NoBlock;       // an output block could not be had: the polygon was dropped
	DWORD BadIndices;    // triangles whose index reaches past the vertices: dropped
	DWORD PlanesDropped; // user planes beyond the 32 a plane list holds
	DWORD Splits;        // polygons split to stay within the reserve
};

class FPSPClipper
{
public:
	FPSPClipper() = default;
	~FPSPClipper();
	FPSPClipper(const FPSPClipper&) = delete;
	FPSPClipper& operator=(const FPSPClipper&) = delete;

	// The user clip planes (at most 32 kept, the rest counted and dropped).
	void SetUserPlanes(const FClipPlane* Planes, INT Count);
	INT UserPlaneCount() const { return NumUserPlanes; }
	// Every user plane becomes active (until the next box test chooses).
	void ActivateUserPlanes();
	// The object's bounding box, for CollectCrossingClipPlanes.
	void SetBox(const FLOAT Centre[3], const FLOAT Extent[3]);
	// Empties the active planes and keeps every user plane that crosses the
	// box; answers 0 at once (the list partly filled) when the box lies
	// wholly outside one plane, else whether a plane was kept. A box that
	// touches a plane from inside does not cross it.
	UBOOL CollectCrossingClipPlanes();
	INT ActivePlaneCount() const { return NumActive; }

	// Block sizes (the vertex size and the block's bytes).
	void InitClipVertexBuffer();
	// A new block from the open frame list; the write limit is 116 vertices.
	void RefillClipVertexBuffer();
	// Forgets the block (its frame list is gone); the next draw takes one.
	void ForgetBlock();

	// Input of DrawWithSoftwareClipping (filled by the static-mesh drawing).
	INT PrimitiveType = 0; // 0 triangle list, 1 triangle strip
	const void* IndexData = nullptr;
	INT TriangleCount = 0;
	DWORD VertexType = 0; // with its index bits
	const void* VertexData = nullptr;
	FLOAT PositionScale = 1.f;
	UBOOL DrawUnclipped = 0;
	// The vertices VertexData holds (0: not known); a triangle with an
	// index past them is not drawn.
	INT VertexCount = 0;
	// Back to scale 1 and the unclipped flag off.
	void ResetInput();

	// Clips and draws the pending indexed primitive. Only the vertex types
	// 286, 287, 290 and 291 are drawn.
	void DrawWithSoftwareClipping();
	// Clips and draws a list of triangles whose vertices are clip vertices
	// (Stride bytes apart) through the first PlaneCount active planes;
	// triangles that no plane cuts are not drawn here.
	void DrawClippedTriangleList(INT PlaneCount, DWORD InVertexType, INT IndexCount, const void* Vertices, const _WORD* Indices, INT Stride);

	// Clips one triangle through the active planes: answers 1 when no plane
	// cut it (nothing drawn), else 0 (what was left drawn as fans).
	UBOOL ClipAndDrawPolygon(const FClipVertex Triangle[3]);

	FClipperErrors Errors = {};
	DWORD OutputType = 0;

private:
	FClipPlane UserPlanes[CLIP_MAX_USER_PLANES] = {};
	INT NumUserPlanes = 0;
	FClipPlane Active[CLIP_MAX_USER_PLANES] = {};
	INT NumActive = 0;
	INT PlaneLimit = 0; // active planes the current draw uses
	FLOAT BoxCentre[3] = {0.f, 0.f, 0.f};
	FLOAT BoxExtent[3] = {0.f, 0.f, 0.f};
	DWORD VertexBytes = CLIP_VERTEX_BYTES;
	DWORD BlockBytes = CLIP_BLOCK_BYTES;
	FClipVertex* Block = nullptr; // in the frame list
	DWORD BlockAddress = 0;
	INT Written = 0;
	_WORD* Triangles = nullptr; // index triples, grown as needed
	INT TriangleCapacity = 0;

	// Clips Polygon (Count vertices) from plane First on; Cut says whether
	// an earlier plane cut it. Answers whether the result was untouched.
	UBOOL ClipFrom(const FClipVertex* Polygon, INT Count, INT First, UBOOL Cut);
	void EmitFan(const FClipVertex* Polygon, INT Count, INT Primitive);
	UBOOL GrowTriangles(INT Count);
};
