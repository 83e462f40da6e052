#pragma once
#include "core/containers/Array.h"
#include "core/math/Matrix.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/SkinBatchBuilder.h"

class FPSPDisplayListCache;
struct FSkinnedVertex;

// A skinned vertex as the batch builder keeps it: position relative to the
// mesh's origin and scale, the normal and texture coordinate as signed
// bytes (x 127), and up to four bone influences (bone 254: empty slot).
struct FPSPSkinVertex
{
	static constexpr BYTE EmptySlot = 254;
	FLOAT Position[3] = {};
	SBYTE Normal[3] = {};
	BYTE Bones[4] = {EmptySlot, EmptySlot, EmptySlot, EmptySlot};
	BYTE Weights[4] = {};
	SBYTE U = 0, V = 0;
};

struct FPSPSkinTriangle
{
	FPSPSkinVertex Vertices[3];
	BYTE Batched = 0;
	BYTE BoneCount = 0;
	BYTE Bones[12] = {};
};

// The graphics engine's skinned vertex (type 0x1C3A1: eight 8-bit weights,
// 8-bit texture coordinates and normal, float position).
struct FPSPGESkinVertex
{
	BYTE Weights[8];
	SBYTE U, V;
	SBYTE Normal[3];
	BYTE Pad[3];
	FLOAT Position[3];
};
static_assert(sizeof(FPSPGESkinVertex) == 28, "skinned vertices are 28 bytes");

constexpr DWORD PSP_VERTEX_SKINNED = 0x1C3A1;
constexpr INT PSP_SKIN_SLOTS = 8;

// Splits a mesh section's triangles into batches of at most eight bones,
// each recorded as one list of the display-list cache, and draws them by
// loading each batch's eight bone matrices before calling its list.
class FPSPSkinBatchBuilder
{
public:
	TArray<FPSPSkinVertex> SkinVertex;
	TArray<FPSPSkinTriangle> SkinTriangle;

	// New vertices have every bone slot empty.
	void SetVertexCount(INT Count);
	// Position (source - Origin) / Scale, the unit normal and the first
	// texture coordinate; the bone slots emptied.
	void SetVertex(INT Index, const FSkinnedVertex& Source, const FVector& Origin, const FVector& Scale);
	// The first empty slot; else the first slot whose weight is not above
	// Weight is replaced; else the influence is dropped.
	void AddBoneWeight(INT Index, BYTE Weight, BYTE Bone);
	// Count triangles of three indices each (indices outside the vertices
	// skip their triangle).
	void AddTriangles(INT Count, const _WORD* Indices);
	// Records the batches into Cache (the boot's cache when null) and
	// appends one record per batch; the triangle vector is emptied. A
	// triangle that names more than eight bones fits no batch: it is
	// reported and left out.
	void BuildBatches(TArray<FSkinBatchRecord>& Out, FPSPDisplayListCache* Cache = nullptr);
	void ClearVertices() { SkinVertex.Empty(); }

	// For each batch its eight bone matrices, then a call of its list. A
	// bone beyond the matrices loads the identity.
	void DrawBatches(const TArray<FSkinBatchRecord>& Batches, const TArray<FMatrix>& BoneMatrices);
};

// The builder, made on first use.
FPSPSkinBatchBuilder& GetPSPSkinBatchBuilder();

// The builder as a loading skeletal mesh reaches it (through the cache's
// link), recording into the boot's cache. It keeps its own builder, whose
// vertices and triangles are emptied after every chunk, so that nothing of
// an earlier start's heap is held across a reboot.
class FPSPSkinBatchLink : public FSkinBatchBuilder
{
public:
	void SetVertexCount(INT Count) override { Builder.SetVertexCount(Count); }
	void SetVertex(INT Index, const FSkinnedVertex& Source, const FVector& Origin, const FVector& Scale, FLOAT VertexScale) override
	{
		Builder.SetVertex(Index, Source, Origin, Scale * VertexScale);
	}
	void AddBoneWeight(INT Index, BYTE Weight, BYTE Bone) override { Builder.AddBoneWeight(Index, Weight, Bone); }
	void AddTriangles(INT Count, const _WORD* Indices) override { Builder.AddTriangles(Count, Indices); }
	void BuildBatches(TArray<FSkinBatchRecord>& Out) override { Builder.BuildBatches(Out, nullptr); }
	void ClearVertices() override { Builder.ClearVertices(); }

private:
	FPSPSkinBatchBuilder Builder;
};

// BOFS Slot x 12, then twelve BONE words (the first three elements of
// each row), in list space of the open list.
void EmitGEBoneMatrix(INT Slot, const FMatrix& Matrix);
