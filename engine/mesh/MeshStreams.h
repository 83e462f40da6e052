#pragma once
#include "core/containers/Array.h"
#include "core/math/Color.h"
#include "core/math/Vector.h"
#include "engine/render/RawIndexBuffer.h"
#include "engine/render/RenderResource.h"

// The vertex streams of static meshes and their instances: arrays of one
// element type that report their layout as (type, function) component
// pairs. Type codes: 1 colour, 3 two floats, 4 three floats, 0x100C a
// packed vector. Function codes: 1 position, 2 normal, 3 diffuse colour,
// 4 a second colour, 5 + n texture coordinates n, 13 and 14 the two extra
// per-vertex vectors of older meshes.
enum EMeshComponentType : INT
{
	MCT_Color = 1,
	MCT_Float2 = 3,
	MCT_Float3 = 4,
	MCT_PackedVector = 0x100C,
};
enum EMeshComponentUse : INT
{
	MCU_Position = 1,
	MCU_Normal = 2,
	MCU_Diffuse = 3,
	MCU_SecondColor = 4,
	MCU_TexCoord0 = 5,
	MCU_OldVectorA = 13,
	MCU_OldVectorB = 14,
};

// One texture-coordinate pair.
struct FMeshUV
{
	FLOAT U = 0.f, V = 0.f;
	bool operator==(const FMeshUV& O) const { return U == O.U && V == O.V; }
	friend FArchive& operator<<(FArchive& Ar, FMeshUV& UV) { return Ar << UV.U << UV.V; }
};
template<> struct TStoredElementBytes<FMeshUV>
{
	static constexpr INT Value = 8;
};

// Two vectors per vertex (older meshes), stored as 6 floats.
struct FMeshVectorPair
{
	FVector A, B;
	friend FArchive& operator<<(FArchive& Ar, FMeshVectorPair& P) { return Ar << P.A << P.B; }
};
template<> struct TStoredElementBytes<FMeshVectorPair>
{
	static constexpr INT Value = 24;
};

// A position and a normal (the vertex of the oldest meshes), stored as 6
// floats.
struct FMeshLegacyVertex
{
	FVector Position, Normal;
	friend FArchive& operator<<(FArchive& Ar, FMeshLegacyVertex& V) { return Ar << V.Position << V.Normal; }
};
template<> struct TStoredElementBytes<FMeshLegacyVertex>
{
	static constexpr INT Value = 24;
};

// The common part of every mesh stream: the elements, a cache id of kind
// 0xE1 made at construction, revision 1, and one component pair set by
// the owner. The aligned copy (GetRawStreamData) is made once and kept
// until released, whatever the array does meanwhile.
template<class T> class TMeshStream : public FVertexStream
{
public:
	TArray<T> Elements;
	QWORD CacheId;
	INT Revision = 1;
	FVertexComponent Component;

	explicit TMeshStream(INT Type = 0, INT Use = 0)
		: CacheId(MakeRenderResourceCacheId(RRK_MeshStream))
	{
		Component.Kind = Type;
		Component.Use = Use;
	}

	QWORD GetCacheId() override { return CacheId; }
	INT GetRevision() override { return Revision; }
	INT GetStride() override { return (INT)sizeof(T); }
	INT GetSize() override { return Elements.Num * (INT)sizeof(T); }
	INT GetComponents(FVertexComponent* Out) override
	{
		Out[0] = Component;
		return 1;
	}
	void GetStreamData(void* Dest) override { CopyElements(Dest, GetSize()); }
	void* GetDirectData() override { return Elements.GetData(); }

protected:
	void CopyElements(void* Dest, INT Bytes);
};

// One vector (a 16-byte quadword) per vertex: positions and normals.
class FMeshPositionStream : public TMeshStream<FVector>
{
public:
	using TMeshStream::TMeshStream;
};
class FMeshNormalStream : public TMeshStream<FVector>
{
public:
	using TMeshStream::TMeshStream;
};
// One colour per vertex.
class FMeshColorStream : public TMeshStream<FColor>
{
public:
	using TMeshStream::TMeshStream;
};
// One colour for every vertex: stride 0, size 4.
class FMeshConstantColorStream : public TMeshStream<FColor>
{
public:
	using TMeshStream::TMeshStream;
	INT GetStride() override { return 0; }
	INT GetSize() override { return 4; }
	// The one colour (nothing when the array is empty).
	void GetStreamData(void* Dest) override { CopyElements(Dest, Elements.Num ? 4 : 0); }
};
// One texture-coordinate set; reports (3, 5 + its coordinate index).
class FMeshUVStream : public TMeshStream<FMeshUV>
{
public:
	INT CoordinateIndex = 0;
	FMeshUVStream() : TMeshStream(MCT_Float2, MCU_TexCoord0) {}
	INT GetComponents(FVertexComponent* Out) override;
	// The coordinates, the coordinate index, and below licensee version 9 a
	// pad word.
	friend FArchive& operator<<(FArchive& Ar, FMeshUVStream& Stream);
};
template<> struct TStoredElementBytes<FMeshUVStream>
{
	static constexpr INT Value = 5;
};
// A packed vector per vertex (MeshPackNormal).
class FMeshPackedStream : public TMeshStream<DWORD>
{
public:
	using TMeshStream::TMeshStream;
	// Rebuilds the stream from Source, one packed vector each, and raises
	// the revision.
	void PackFrom(const TArray<FVector>& Source);
};
// Two vectors per vertex: (4, 13) and (4, 14).
class FMeshVectorPairStream : public TMeshStream<FMeshVectorPair>
{
public:
	INT GetComponents(FVertexComponent* Out) override;
};
// A position and a normal per vertex: (4, 1) and (4, 2); hands out no
// direct data.
class FMeshLegacyVertexStream : public TMeshStream<FMeshLegacyVertex>
{
public:
	INT GetComponents(FVertexComponent* Out) override;
	void* GetDirectData() override { return nullptr; }
};

// A static mesh's 16-bit indices.
class FMeshIndexBuffer : public FRawIndexBuffer
{
public:
	void GetRawIndexData(void** Dest) override { *Dest = Indices.GetData(); }
};

// A vector packed into 32 bits: normalised (zero below a squared length of
// 1e-7), x and y times 1023 in 11 bits each (bits 0-10, 11-21), z times 511
// in 10 bits (22-31), each truncated, clamped and in two's complement.
DWORD MeshPackNormal(const FVector& V);

// The scratch objects that every static-mesh load shares for data of
// older formats: two vector streams ((4, 13), (4, 14)), three packed
// streams ((0x100C, 2), (0x100C, 13), (0x100C, 14)) and an index buffer,
// made anew (new cache ids, the old heap's storage forgotten) with each
// object system by ResetMeshScratch, which the static-mesh class runs.
struct FMeshScratch
{
	FMeshNormalStream VectorsA{MCT_Float3, MCU_OldVectorA};
	FMeshNormalStream VectorsB{MCT_Float3, MCU_OldVectorB};
	FMeshPackedStream PackedNormals{MCT_PackedVector, MCU_Normal};
	FMeshPackedStream PackedA{MCT_PackedVector, MCU_OldVectorA};
	FMeshPackedStream PackedB{MCT_PackedVector, MCU_OldVectorB};
	FMeshIndexBuffer Indices;
};
FMeshScratch& GetMeshScratch();
void ResetMeshScratch();
