#pragma once
#include "core/base/Types.h"
#include "core/containers/Array.h"

// What the display-list cache keeps of a recorded static mesh, its
// sections, its instances and its actors: list offsets into the cache's
// list buffer, addresses in the recording boot and the cache references
// that stand for them. Made on the engine heap by the cache's recorders
// (or read back from a load stream), owned by the object that holds them.

// A mesh's recorded vertices (UStaticMesh::CacheRecord).
struct FStaticMeshCacheRecord
{
	DWORD VertexCount = 0;
	DWORD VertexAddress = 0;
	DWORD VertexType = 0;
	DWORD Primitive = 0; // of the last section recorded
	INT VertexReference = 0;
	DWORD Valid = 1;
};

// One section's list (FMeshSection::CacheRecord; none for a section
// without primitives). The list offset is the first word.
struct FStaticMeshSectionCacheRecord
{
	DWORD ListOffset = 0;
	INT IndexReference = 0;
	DWORD IndexAddress = 0;
};

// An instance's coloured copy of its mesh's vertices and one list per mesh
// section (0 for a section without primitives)
// (UStaticMeshInstance::CacheRecord).
struct FStaticMeshInstanceCacheRecord
{
	TArray<DWORD> SectionLists;
	DWORD VertexAddress = 0;
	DWORD Primitive = 0;
	DWORD VertexType = 0;
	INT VertexReference = 0;
};

// The graphics engine's vertex types of recorded static meshes: the normal
// form (16-bit texture coordinates, 8-bit normal, 16-bit position) and the
// colour form (8888 colour in place of the normal), with 8-bit indices up
// to 256 vertices and 16-bit ones above.
constexpr DWORD SMVT_Normal8 = 0x922;
constexpr DWORD SMVT_Normal16 = 0x1122;
constexpr DWORD SMVT_Colour8 = 0x91E;
constexpr DWORD SMVT_Colour16 = 0x111E;
constexpr INT SM_MAX_BYTE_INDEXED_VERTICES = 256;

// A texture coordinate as the recorded vertices hold it: (T + 32) / 64 of
// 0x7FFF, 0 at or below -32 and 0x7FFF at or above 32. The material's
// texture transform (scale 64, offset -32) undoes it.
_WORD PackTexCoord16(FLOAT T);
