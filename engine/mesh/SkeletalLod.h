#pragma once
#include "core/containers/LazyArray.h"
#include "core/math/Vector.h"
#include "engine/mesh/SkinVertexStreams.h"
#include "engine/render/RawIndexBuffer.h"

// One level of detail of a skeletal mesh: draw chunks, three vertex
// streams and an extended one, four index buffers, and the source vertices
// and triangles in deferred arrays.

// A prepared draw batch: four words and a block, moved unchanged.
struct FSkinBatch
{
	DWORD Words[4] = {};
	TArray<BYTE> Block;
	friend FArchive& operator<<(FArchive& Ar, FSkinBatch& B);
};
template<> struct TStoredElementBytes<FSkinBatch>
{
	static constexpr INT Value = 17;
};

// One draw section. Stored form: from licensee version 16 BatchKey,
// FirstIndex and TriangleCount (16 bits each); below 16 BatchKey,
// FirstIndex, six dropped words, then TriangleCount. Then the four batch
// lists (below licensee version 8 every block of the fourth list is cut
// to 52 bytes on load), then TransientBlock in archives that are not
// persistent.
struct FSkeletalLODChunk
{
	// Index into the mesh's material list.
	_WORD BatchKey = 0;
	// First index of the chunk in the LOD's triangle list (three a
	// triangle); recomputed after each load.
	_WORD FirstIndex = 0;
	_WORD TriangleCount = 0;
	TArray<FSkinBatch> BatchLists[4];
	TArray<BYTE> TransientBlock;
	friend FArchive& operator<<(FArchive& Ar, FSkeletalLODChunk& C);
};
template<> struct TStoredElementBytes<FSkeletalLODChunk>
{
	static constexpr INT Value = 10;
};

// A source vertex with up to four weighted bones (negative: none); named
// apart from the stored render resources' FSkinVertex. Stored
// as 92 bytes (position, normal, weights, bones, tag, four UV pairs), then
// from licensee version 22 the four colour bytes (white below).
struct FSkinnedVertex
{
	FVector Position;
	FVector Normal;
	FLOAT Weights[4] = {};
	INT Bones[4] = {};
	INT VertexTag = 0;
	FLOAT UV[4][2] = {};
	BYTE Color[4] = {255, 255, 255, 255};
	friend FArchive& operator<<(FArchive& Ar, FSkinnedVertex& V);
};
template<> struct TStoredElementBytes<FSkinnedVertex>
{
	static constexpr INT Value = 92;
};

// A source triangle: three vertex indices and a word moved unchanged.
struct FSkinFace
{
	_WORD Index[3] = {};
	_WORD Extra = 0;
	friend FArchive& operator<<(FArchive& Ar, FSkinFace& F) { return Ar << F.Index[0] << F.Index[1] << F.Index[2] << F.Extra; }
};
template<> struct TStoredElementBytes<FSkinFace>
{
	static constexpr INT Value = 8;
};

// An array that can wait in its package until needed: the absolute end
// position, then the array (see TLazyArrayOf).
template<class T> using TDeferredArray = TLazyArrayOf<T>;

// Stored form, licensee version 16 on: Chunks, then (unless a linear-load
// stream replays; left out of a recording) Vertices and Faces as deferred
// arrays, read at once, and the three streams; the extended stream always;
// then (unless replaying; left out of a recording) the four index buffers.
// Older files hold a layout of points, wedges and influences from which
// Vertices are built (at most four influences a point), and streams whose
// bytes are kept under declared packed layouts.
//
// A load checks what it keeps: faces index the vertices, the chunks' triangles
// lie inside the faces; a failure sets the archive's error and leaves the
// LOD empty. Bone indices are checked by the mesh, which knows the skeleton.
struct FSkeletalMeshLOD
{
	TArray<FSkeletalLODChunk> Chunks;
	FSkinVertexStream Streams[3];
	FSkinVertexStreamEx ExtraStream;
	FRawIndexBuffer IndexBuffers[4];
	TDeferredArray<FSkinnedVertex> Vertices;
	TDeferredArray<FSkinFace> Faces;

	FSkeletalMeshLOD() = default;
	FSkeletalMeshLOD(const FSkeletalMeshLOD&) = delete;
	FSkeletalMeshLOD& operator=(const FSkeletalMeshLOD&) = delete;

	// Chunk i's FirstIndex: three times the triangles of the chunks before.
	void ComputeFirstIndices();
	// Drops everything a damaged load brought.
	void Clear();
	// Takes Other's lists, streams and buffers (cache ids with them),
	// leaving Other with this LOD's; deferred arrays keep their archive.
	void TakeFrom(FSkeletalMeshLOD& Other);
	friend FArchive& operator<<(FArchive& Ar, FSkeletalMeshLOD& L);

private:
	void SerializeLegacy(FArchive& Ar);
};

// A LOD array: count, then each LOD. Loading destroys the old LODs and
// constructs exactly the new count (checked against what remains) before
// reading each.
void SerializeLodArray(FArchive& Ar, TArray<FSkeletalMeshLOD>& Lods);
