#pragma once
#include "core/containers/Array.h"
#include "engine/render/RenderResource.h"

// Packed skinned vertices: a count, a stride and the byte offset of each
// component inside a vertex (-1 where the vertex has none).
//
// Stored form: NumVertices, Stride, PositionOffset, NormalOffset (4 bytes
// each), ColorOffset from licensee version 22 on (-1 below), WeightOffset,
// BoneOffset, the four UV offsets, then Data as a byte array. A load whose
// data is not exactly NumVertices x Stride bytes, or whose offsets do not
// lie inside the stride, sets the archive's error and leaves the block
// empty (no vertices, no components).
struct FMeshVertexData
{
	INT NumVertices = 0;
	INT Stride = 0;
	INT PositionOffset = -1;
	INT NormalOffset = -1;
	INT ColorOffset = -1;
	INT WeightOffset = -1;
	INT BoneOffset = -1;
	INT UVOffsets[4] = {-1, -1, -1, -1};
	TArray<BYTE> Data;

	// Back to no vertices and every offset -1.
	void Reset();
	friend FArchive& operator<<(FArchive& Ar, FMeshVertexData& V);
};

// Usage codes of the skinned components beside those of the render
// interface (1 position, 2 normal, 3 colour, 5 + n texture set n).
enum ESkinComponentUse : INT
{
	SCU_BlendWeights = 15,
	SCU_BlendIndices = 16,
};
// The extended stream's packed component types, passed to the render
// interface as they stand.
enum ESkinComponentType : INT
{
	SCT_PackedUV = 0x1001,
	SCT_PackedBlend = 0x1006,
	SCT_PackedNormal = 0x100C,
};
// The kind byte of the skinned streams' cache ids.
constexpr BYTE RRK_SkinStream = 225;
// The packed scale word of an extended stream that has none stored
// (the float 1.5259022e-05).
constexpr DWORD SKIN_DEFAULT_SCALE_WORD = 0x37800080;

// The shared part of the two skinned streams: the packed bytes handed out
// unchanged, the layout described component by component.
class FSkinVertexStreamBase : public FVertexStream
{
public:
	QWORD CacheId;
	INT Revision = 1;

	FSkinVertexStreamBase() : CacheId(MakeRenderResourceCacheId(RRK_SkinStream)) {}

	QWORD GetCacheId() override { return CacheId; }
	INT GetRevision() override { return Revision; }
	INT GetStride() override { return VertexData().Stride; }
	INT GetSize() override { return VertexData().NumVertices * VertexData().Stride; }
	INT GetComponents(FVertexComponent* Out) override;
	void GetStreamData(void* Dest) override;
	void* GetDirectData() override { return VertexData().Data.GetData(); }

protected:
	virtual FMeshVertexData& VertexData() = 0;
	// The type codes of the normal, weights, bones and texture sets.
	virtual void ComponentTypes(INT& Normal, INT& Blend, INT& UV) = 0;
};

// A LOD's plain skinned stream. Stored form (licensee version 16 on):
// nothing while a linear-load stream replays; otherwise its vertex data,
// left out of a linear-load recording.
class FSkinVertexStream : public FSkinVertexStreamBase
{
public:
	FMeshVertexData Data;
	friend FArchive& operator<<(FArchive& Ar, FSkinVertexStream& S);

protected:
	FMeshVertexData& VertexData() override { return Data; }
	void ComponentTypes(INT& Normal, INT& Blend, INT& UV) override
	{
		Normal = 4;
		Blend = 1;
		UV = 3;
	}
};

// The fourth stream: four packed scale words and vertex data. Stored form:
// from licensee version 17 the vertex data then the four words; exactly 16
// the vertex data alone (the words become the default).
class FSkinVertexStreamEx : public FSkinVertexStreamBase
{
public:
	DWORD ScaleWords[4] = {SKIN_DEFAULT_SCALE_WORD, SKIN_DEFAULT_SCALE_WORD, SKIN_DEFAULT_SCALE_WORD, SKIN_DEFAULT_SCALE_WORD};
	FMeshVertexData Data;
	friend FArchive& operator<<(FArchive& Ar, FSkinVertexStreamEx& S);

protected:
	FMeshVertexData& VertexData() override { return Data; }
	void ComponentTypes(INT& Normal, INT& Blend, INT& UV) override
	{
		Normal = SCT_PackedNormal;
		Blend = SCT_PackedBlend;
		UV = SCT_PackedUV;
	}
};

// The stream older meshes hold while they are converted: a position, a
// normal and one texture set, no bytes.
class FSkinLegacyStream : public FVertexStream
{
public:
	QWORD CacheId;
	INT Revision = 1;

	FSkinLegacyStream() : CacheId(MakeRenderResourceCacheId(RRK_SkinStream)) {}
	QWORD GetCacheId() override { return CacheId; }
	INT GetRevision() override { return Revision; }
	INT GetStride() override { return 0; }
	INT GetSize() override { return 0; }
	INT GetComponents(FVertexComponent* Out) override;
	void GetStreamData(void* Dest) override { (void)Dest; }
};
