#pragma once
#include "core/containers/Array.h"
#include "core/math/Vector.h"
#include "engine/render/RenderResource.h"

class FRenderInterface;
class FSceneNode;
class UParticleEmitter;
class USparkEmitter;
class USpriteEmitter;
class UTrailEmitter;

// The resources of one particle draw. They live on the stack of an
// emitter's RenderParticles and are gone when it returns: no particle
// vertex data survives a frame, and none is built until the render
// interface asks for it, except the beams' (their dynamic noise moves the
// stored points while the vertices are made, so the draw makes them).

// The vertex of sprites as the graphics engine reads it for vertex type
// SpriteVertexType: float texture coordinates, 8888 colour (red first),
// float position.
struct FSpriteVertex
{
	FLOAT U, V;
	BYTE R, G, B, A;
	FLOAT X, Y, Z;
};
static_assert(sizeof(FSpriteVertex) == 24, "the sprite vertex is the hardware's");
constexpr DWORD SpriteVertexType = 0x119F;

// The vertex of sparks, trails and beams: position (W not read), four
// colour bytes, U, V. Sparks and trails copy the particle's colour bytes as
// it stores them; beams write red, green, blue, alpha.
struct FParticleLineVertex
{
	FLOAT X, Y, Z, W;
	BYTE Color[4];
	FLOAT U, V;
	DWORD Unused;
};
static_assert(sizeof(FParticleLineVertex) == 32, "the line vertex is four 8-byte pairs");

// The kinds of the particle resources' cache ids.
constexpr BYTE ParticleStreamKind = 0xE1;
constexpr BYTE ParticleIndexKind = 0xE2;

// The vertex stream base of the particle kinds over vertex type V: the
// kinds write their vertices where the device asks (the raw copy is the
// base stream's, 16-byte aligned in the engine heap).
template<class V> class TParticleVertexStream : public FVertexStream
{
public:
	TParticleVertexStream() : CacheId(MakeRenderResourceCacheId(ParticleStreamKind)) {}

	QWORD GetCacheId() override { return CacheId; }
	INT GetRevision() override { return 1; }
	INT GetStride() override { return (INT)sizeof(V); }
	INT GetComponents(FVertexComponent* Out) override;

	QWORD CacheId;
};

// The sprites of one draw: Count live particles of Emitter, four vertices
// each, written by the emitter's fill straight into the memory the
// device hands over. First skips that many live particles, so that a draw
// of more sprites than the quad block holds goes in batches.
class FSpriteVertexStream : public TParticleVertexStream<FSpriteVertex>
{
public:
	FSpriteVertexStream(USpriteEmitter* InEmitter, INT InCount, FSceneNode* InNode) : Emitter(InEmitter),
																					  Count(InCount),
																					  Node(InNode) {}

	INT GetSize() override { return 96 * Count; }
	void GetStreamData(void* Dest) override;

	USpriteEmitter* Emitter;
	INT Count;
	FSceneNode* Node;
	INT First = 0;
};

// The sparks of one draw: Count live particles of Emitter, two vertices
// per segment.
class FSparkVertexStream : public TParticleVertexStream<FParticleLineVertex>
{
public:
	FSparkVertexStream(USparkEmitter* InEmitter, INT InCount) : Emitter(InEmitter),
																Count(InCount) {}

	INT GetSize() override;
	void GetStreamData(void* Dest) override;

	USparkEmitter* Emitter;
	INT Count;
};

// The trails of one draw: Vertices line vertices of Emitter's strips,
// facing the viewer of Node.
class FTrailVertexStream : public TParticleVertexStream<FParticleLineVertex>
{
public:
	FTrailVertexStream(UTrailEmitter* InEmitter, INT InVertices, FSceneNode* InNode) : Emitter(InEmitter),
																					   Vertices(InVertices),
																					   Node(InNode) {}

	INT GetSize() override { return Vertices * (INT)sizeof(FParticleLineVertex); }
	void GetStreamData(void* Dest) override;

	UTrailEmitter* Emitter;
	INT Vertices;
	FSceneNode* Node;
};

// The beams of one draw: Vertices, which the beam draw fills before it
// binds the stream, copied out where the device asks.
class FBeamVertexStream : public TParticleVertexStream<FParticleLineVertex>
{
public:
	INT GetSize() override { return Vertices.Num * (INT)sizeof(FParticleLineVertex); }
	void GetStreamData(void* Dest) override;

	TArray<FParticleLineVertex> Vertices;
};

// The strips' triangles of one trail draw, 16-bit indices.
class FTrailIndexBuffer : public FIndexBuffer
{
public:
	FTrailIndexBuffer(UTrailEmitter* InEmitter, INT InIndices) : Emitter(InEmitter),
																 Indices(InIndices),
																 CacheId(MakeRenderResourceCacheId(ParticleIndexKind)) {}

	QWORD GetCacheId() override { return CacheId; }
	INT GetRevision() override { return 1; }
	INT GetSize() override { return 2 * Indices; }
	void GetContents(void* Dest) override;
	INT GetIndexSize() override { return 2; }

	UTrailEmitter* Emitter;
	INT Indices;
	QWORD CacheId;
};

// The quads of one sprite draw: quad k is the triangles (4k, 4k+1, 4k+2)
// and (4k+2, 4k+1, 4k+3). The device reads them where they lie, from the
// shared quad block, which holds SpriteQuadBlockQuads quads.
class FSpriteIndexBuffer : public FIndexBuffer
{
public:
	explicit FSpriteIndexBuffer(INT InQuads) : Quads(InQuads),
											   CacheId(MakeRenderResourceCacheId(ParticleIndexKind)) {}

	QWORD GetCacheId() override { return CacheId; }
	INT GetRevision() override { return 1; }
	INT GetSize() override { return 12 * Quads; }
	void GetContents(void* Dest) override;
	INT GetIndexSize() override { return 2; }
	// The shared quad block, filled on first need.
	void GetRawIndexData(void** Dest) override;
	void ReleaseRawIndexData() override {}

	INT Quads;
	QWORD CacheId;
};

constexpr INT SpriteQuadBlockQuads = 128;
// The shared quad block in the engine heap (where the graphics engine
// reaches), filled on first need; null when the heap cannot give it.
const _WORD* GetSpriteQuadBlock();
// Forgets the quad block and the sprite camera cache: the engine heap has
// started afresh (engine start-up registers the classes once per heap).
void ResetParticleDrawState();

// The drawing state every particle kind sets before binding its
// resources: the world transform (the owner's local-to-world for
// CoordinateSystem 1 unless Identity), the particle material's style and
// texture, lighting off, the material.
void SetupParticleDraw(UParticleEmitter* Emitter, FSceneNode* Node, FRenderInterface* RI, bool Identity);
// Its first step alone: the world transform.
void SetParticleWorldTransform(UParticleEmitter* Emitter, FRenderInterface* RI, bool Identity);

// V turned right-handedly by Angle (65536 a turn) about the unit Axis.
FVector RotateAboutAxis(const FVector& V, INT Angle, const FVector& Axis);
