#pragma once
#include "core/base/Types.h"

struct FSkinnedVertex;
struct FVector;
struct FSkinBatchRecord;
template<class T> class TArray;

// The hardware-skinning batch builder as a skeletal mesh reaches it while
// it loads: all of the first level of detail's vertices with their
// influences, then one chunk's triangles, split into batches of at most
// eight bones that are recorded into the display-list cache. The builder
// lives with the render device above the engine; the display-list cache's
// link hands it out while a cache records (CachedDisplayLists.h). The base
// records nothing.
class FSkinBatchBuilder
{
public:
	virtual ~FSkinBatchBuilder() = default;
	// New vertices have every bone slot empty.
	virtual void SetVertexCount(INT Count) { (void)Count; }
	// The position (Source - Origin) / (Scale x VertexScale), the unit
	// normal and the first texture coordinate; the bone slots emptied.
	virtual void SetVertex(INT Index, const FSkinnedVertex& Source, const FVector& Origin, const FVector& Scale, FLOAT VertexScale)
	{
		(void)Index;
		(void)Source;
		(void)Origin;
		(void)Scale;
		(void)VertexScale;
	}
	// Weight in 1/128 units.
	virtual void AddBoneWeight(INT Index, BYTE Weight, BYTE Bone)
	{
		(void)Index;
		(void)Weight;
		(void)Bone;
	}
	// Count triangles of three vertex indices each.
	virtual void AddTriangles(INT Count, const _WORD* Indices)
	{
		(void)Count;
		(void)Indices;
	}
	// Records the triangles added into batches, one record each.
	virtual void BuildBatches(TArray<FSkinBatchRecord>& Out) { (void)Out; }
	virtual void ClearVertices() {}
};
