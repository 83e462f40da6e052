/*
 * Supplies what particle draws hand to the renderer: vertex and index data, the world transform
 * and the material state. The stream and index classes mostly forward to their emitter, which
 * writes straight into the renderer's buffer when asked. Quads instead share one index block,
 * built on first use and kept in SpriteQuadBlock. SetupParticleDraw must run before each emitter's
 * draw, since emitters of one actor share a material and overwrite its style and texture.
 */
#include "engine/effects/ParticleDraw.h"
#include "core/base/Memory.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/effects/ParticleMaterial.h"
#include "engine/effects/SparkEmitter.h"
#include "engine/effects/SpriteEmitter.h"
#include "engine/effects/TrailEmitter.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/SceneNode.h"
#include "platform/ImageSection.h"
#include "platform/VectorUnit.h"

#include <cmath>
#include <cstring>

namespace
{
	// The shared quad block: engine heap, so the memory image keeps it and
	// the graphics engine reaches it.
	struct FSpriteQuadBlockState
	{
		_WORD* Indices = nullptr;
		INT Quads = 0;
	};
	ENGINE_IMAGE_DATA FSpriteQuadBlockState SpriteQuadBlock;

	// Four vertices make a quad of two triangles sharing the edge B+1, B+2, both wound the same
	// way. Quad 1 has B = 4 and gets 4, 5, 6 and 6, 5, 7. Indices are 16 bits wide, so 16384 quads
	// (last index 65535) is the most that can be addressed without wrapping.
	void WriteQuadIndices(_WORD* Out, INT Quads)
	{
		for (INT k = 0; k < Quads; k++)
		{
			const _WORD B = (_WORD)(4 * k);
			_WORD* Q = Out + 6 * k;
			Q[0] = B;
			Q[1] = (_WORD)(B + 1);
			Q[2] = (_WORD)(B + 2);
			Q[3] = (_WORD)(B + 2);
			Q[4] = (_WORD)(B + 1);
			Q[5] = (_WORD)(B + 3);
		}
	}
}

template<> INT TParticleVertexStream<FSpriteVertex>::GetComponents(FVertexComponent* Out)
{
	Out[0] = {4, 1};
	Out[1] = {1, 3};
	Out[2] = {3, 5};
	Out[3] = {3, 6};
	return 4;
}

template<> INT TParticleVertexStream<FParticleLineVertex>::GetComponents(FVertexComponent* Out)
{
	Out[0] = {4, 1};
	Out[1] = {1, 3};
	Out[2] = {3, 5};
	return 3;
}

void FSpriteVertexStream::GetStreamData(void* Dest)
{
	if (Emitter)
		Emitter->FillVertexRange(Dest, Node, First, Count);
}

INT FSparkVertexStream::GetSize()
{
	// Sizes were checked when the emitter was initialized.
	return Emitter ? Count * Emitter->VerticesPerSpark * (INT)sizeof(FParticleLineVertex) : 0;
}

void FSparkVertexStream::GetStreamData(void* Dest)
{
	if (Emitter)
		Emitter->FillSparkVertices(Dest);
}

void FTrailVertexStream::GetStreamData(void* Dest)
{
	// Without a scene node the trail is built as if seen from the world origin.
	if (Emitter)
		Emitter->FillTrailVertices(Dest, Node ? Node->ViewOrigin : FVector(0.f, 0.f, 0.f));
}

void FBeamVertexStream::GetStreamData(void* Dest)
{
	// Beam vertices are already stored in the stream, so this only copies them; an empty list
	// writes nothing.
	if (Dest && Vertices.Num)
		memcpy(Dest, Vertices.GetData(), (size_t)Vertices.Num * sizeof(FParticleLineVertex));
}

void FTrailIndexBuffer::GetContents(void* Dest)
{
	if (Emitter)
		Emitter->FillTrailIndices((_WORD*)Dest);
}

void FSpriteIndexBuffer::GetContents(void* Dest)
{
	WriteQuadIndices((_WORD*)Dest, Quads);
}

void FSpriteIndexBuffer::GetRawIndexData(void** Dest)
{
	*Dest = (void*)GetSpriteQuadBlock();
}

// Returns null when the heap cannot supply the block. Quads is set only after the indices are
// written, so a failed call is tried again next time and a half-built block is never taken as
// ready.
const _WORD* GetSpriteQuadBlock()
{
	if (SpriteQuadBlock.Quads < SpriteQuadBlockQuads)
	{
		constexpr DWORD Bytes = 6 * 2 * SpriteQuadBlockQuads;
		if (!SpriteQuadBlock.Indices)
			SpriteQuadBlock.Indices = (_WORD*)GlobalAllocator->Malloc(Bytes, "SpriteQuads");
		if (!SpriteQuadBlock.Indices)
			return nullptr;
		WriteQuadIndices(SpriteQuadBlock.Indices, SpriteQuadBlockQuads);
		SpriteQuadBlock.Quads = SpriteQuadBlockQuads;
		// The graphics engine reads the block from memory.
		PlatformDcacheWritebackInvalidateRange(SpriteQuadBlock.Indices, Bytes);
	}
	return SpriteQuadBlock.Indices;
}

void ResetParticleDrawState()
{
	SpriteQuadBlock = FSpriteQuadBlockState();
	ResetSpriteCameraCache();
}

void SetParticleWorldTransform(UParticleEmitter* Emitter, FRenderInterface* RI, bool Identity)
{
	AEmitter* Owner = Emitter->Owner;
	FMatrix World = IdentityMatrix;
	// Particles of CoordinateSystem 1 are stored relative to the owner, so its axes fill the first
	// three rows and its location the fourth. Otherwise, or without an owner, the identity is set,
	// which also replaces the transform of the previous draw.
	if (!Identity && Emitter->CoordinateSystem == 1 && Owner)
	{
		const FCoords Frame = GlobalMath.UnitCoords / Owner->Rotation;
		const FVector Axes[3] = {Frame.XAxis, Frame.YAxis, Frame.ZAxis};
		for (INT i = 0; i < 3; i++)
		{
			World.M[i][0] = Axes[i].X;
			World.M[i][1] = Axes[i].Y;
			World.M[i][2] = Axes[i].Z;
			World.M[i][3] = 0.f;
		}
		World.M[3][0] = Owner->Location.X;
		World.M[3][1] = Owner->Location.Y;
		World.M[3][2] = Owner->Location.Z;
		World.M[3][3] = 1.f;
	}
	RI->SetTransform(TT_World, World);
}

void SetupParticleDraw(UParticleEmitter* Emitter, FSceneNode* Node, FRenderInterface* RI, bool Identity)
{
	SetParticleWorldTransform(Emitter, RI, Identity);
	AEmitter* Owner = Emitter->Owner;
	// Without an owner the material is null, and that null is still passed to SetMaterial.
	UParticleMaterial* Material = Owner ? Owner->ParticleMaterial : nullptr;
	if (Material)
	{
		Material->ParticleDrawStyle = Emitter->DrawStyle;
		bool Withheld = false;
		if (Node && Node->Viewport)
		{
			UViewport* Viewport = Cast<UViewport>(Node->Viewport);
			APlayerController* Viewer = Cast<APlayerController>(ClientLink->GetViewportActor(Node->Viewport));
			Withheld = (Viewer && Viewer->RendMap == 7) || (Viewport && Viewport->IsStandardRenderMode());
		}
		// The draw style is set either way; only the texture is held back, for the viewer and
		// viewport modes tested above.
		Material->ParticleTexture = Withheld ? nullptr : Emitter->Texture;
	}
	RI->SetLighting(0, 1, 0, 0);
	RI->SetMaterial(Material);
}

FVector RotateAboutAxis(const FVector& V, INT Angle, const FVector& Axis)
{
	// A full turn is 65536 units, and Axis must have unit length or the result is distorted.
	// Turning (1, 0, 0) by 16384 about (0, 0, 1) gives C = 0, S = 1, T = 1 and so (0, 1, 0), up to
	// rounding.
	const FLOAT Theta = (FLOAT)Angle * (2.f * (FLOAT)M_PI / 65536.f);
	const FLOAT C = cosf(Theta), S = sinf(Theta), T = 1.f - C;
	const FLOAT X = Axis.X, Y = Axis.Y, Z = Axis.Z;
	return FVector((C + T * X * X) * V.X + (T * X * Y - S * Z) * V.Y + (T * X * Z + S * Y) * V.Z,
		(T * X * Y + S * Z) * V.X + (C + T * Y * Y) * V.Y + (T * Y * Z - S * X) * V.Z,
		(T * X * Z - S * Y) * V.X + (T * Y * Z + S * X) * V.Y + (C + T * Z * Z) * V.Z);
}
