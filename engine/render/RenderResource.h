#pragma once
#include "core/base/Types.h"

// The base of everything the render device caches: a 64-bit cache id by
// which the device finds its copy, and a revision that tells it when the
// copy is stale.
class FRenderResource
{
public:
	virtual QWORD GetCacheId() = 0;
	virtual INT GetRevision() = 0;
	virtual ~FRenderResource() = default;
};

// Dropping a cached resource by its id: what the level's model asks of the
// render device (URenderDevice implements it); the base drops nothing.
class FRenderResourceFlush
{
public:
	virtual ~FRenderResourceFlush() = default;
	virtual void FlushResource(QWORD CacheId) { (void)CacheId; }
};

// Kind bytes of the cache ids made here.
enum ERenderResourceKind : BYTE
{
	// Light-map atlases and their pixels.
	RRK_LightMap = 0xE0,
	RRK_CanvasBatcher = 0xE1,
	// Static meshes' and their instances' vertex streams share the kind.
	RRK_MeshStream = 0xE1,
	RRK_IndexBuffer = 0xE2,
	RRK_VertexShader = 229,
	RRK_PixelShader = 230,
};

// A fresh cache id: one counter for the whole program, starting at 0; the
// id is the counter times 256 plus Kind, and the counter then advances.
QWORD MakeRenderResourceCacheId(BYTE Kind);
// The counter's value (the index the next id gets).
QWORD RenderResourceCacheCounterValue();

// A vertex component as a stream declares it: the type code (1 colour,
// 3 two floats, 4 three floats, 6 two 16-bit values, 7 three 16-bit
// values, 9 three bytes) and the function code (1 position, 2 normal,
// 3 diffuse colour, 5 first and 6 second texture coordinates).
struct FVertexComponent
{
	INT Kind = 0;
	INT Use = 0;
};

// The components of a stream of screen vertices (the canvas batcher's, the
// HUD effects'): position, colour and texture coordinates, written to Out;
// answers their number.
INT ScreenVertexComponents(FVertexComponent* Out);

// Vertices built at run time, described to the render device.
class FVertexStream : public FRenderResource
{
public:
	~FVertexStream() override;

	virtual INT GetStride() = 0;
	// Bytes of vertex data.
	virtual INT GetSize() = 0;
	virtual INT GetFlags() { return 0; }
	// Writes the stream's components to Out (room for nine) and answers
	// their number.
	virtual INT GetComponents(FVertexComponent* Out) = 0;
	// Copies GetSize() bytes of vertex data to Dest.
	virtual void GetStreamData(void* Dest) = 0;
	// Memory the device may read in place, or null.
	virtual void* GetDirectData() { return nullptr; }
	// Hands out a 16-byte aligned copy of the vertices, made on the first
	// call and kept until released (later changes to the vertices do not
	// reach it). FirstVertex is not used: the copy starts at vertex 0.
	virtual void GetRawStreamData(void** Dest, INT FirstVertex);
	virtual void ReleaseRawStreamData();

	// The block of the raw copy (the copy starts at its first multiple of
	// 16), or null.
	void* RawData = nullptr;
};

// 16-bit indices built at run time, described to the render device.
class FIndexBuffer : public FRenderResource
{
public:
	~FIndexBuffer() override;

	// Bytes of index data.
	virtual INT GetSize() = 0;
	// Copies GetSize() bytes of indices to Dest.
	virtual void GetContents(void* Dest) = 0;
	virtual INT GetIndexSize() = 0;
	virtual INT GetFlags() { return 0; }
	virtual void Prepare() {}
	// A 16-byte aligned copy of the indices, made once, as for streams.
	virtual void GetRawIndexData(void** Dest);
	virtual void ReleaseRawIndexData();

	void* RawData = nullptr;
};
