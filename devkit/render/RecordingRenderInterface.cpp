/*
 * Turns render calls into records that can be read after drawing. The stream, material and clip
 * plane setters keep the current state, and each draw copies what it needs from it, so state must
 * be set before the draw and later calls leave earlier records alone. Materials are kept as plain
 * pointers and must outlive the reading. State operations add a line to Steps, and some also a
 * typed entry to Calls.
 */
#include "devkit/render/RecordingRenderInterface.h"
#include "engine/render/MaterialModifiers.h"

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>

// A sprite is two vertices, opposite corners, and takes its colour from the first. The test on i +
// 1 skips an odd last vertex and holds for an empty list.
std::vector<FRecordedTile> FRecordingRenderInterface::Tiles() const
{
	std::vector<FRecordedTile> Out;
	for (const FRecordedDraw& D : Draws)
	{
		if (D.PrimitiveType != PT_SpriteList)
			continue;
		for (size_t i = 0; i + 1 < D.Vertices.size(); i += 2)
		{
			const FCanvasVertex& A = D.Vertices[i];
			const FCanvasVertex& B = D.Vertices[i + 1];
			FRecordedTile T{D.Material, D.Inner, A.X, A.Y, B.X, B.Y, A.U, A.V, B.U, B.V, {}};
			memcpy(T.Colour, A.Colour, 4);
			Out.push_back(T);
		}
	}
	return Out;
}

// Shares the current material with SetCanvasMaterial, but also logs it in Materials, whose last
// entry the cached list and static mesh records use.
void FRecordingRenderInterface::SetMaterial(UMaterial* Material)
{
	CanvasMaterial = Material;
	Materials.push_back(Material);
}

void FRecordingRenderInterface::SetClipPlanes(const FPlane* Planes, INT Count)
{
	// Null planes or a count of 0 or less make an empty range, which clears the set.
	ClipPlanes.assign(Planes, Planes + (Planes && Count > 0 ? Count : 0));
}

void FRecordingRenderInterface::DrawClippedTriangleList(INT PlaneCount, DWORD VertexType, INT IndexCount, const void* Vertices, const _WORD* Indices,
	INT Stride)
{
	FRecordedClippedDraw D;
	D.PlaneCount = PlaneCount;
	D.VertexType = VertexType;
	D.Material = CanvasMaterial;
	D.Planes = ClipPlanes;
	if (Indices && IndexCount > 0)
		D.Indices.assign(Indices, Indices + IndexCount);
	// The caller passes no vertex count, so it is the highest index plus one: indices 0, 1, 5 copy
	// six vertices, used or not. The indices must therefore be copied first.
	size_t Count = 0;
	for (_WORD I : D.Indices)
		Count = std::max(Count, (size_t)I + 1);
	// A shorter stride records no vertices, since 24 bytes would reach past each one; from a
	// longer vertex only the first 24 bytes are kept.
	if (Vertices && Stride >= 24)
		for (size_t i = 0; i < Count; i++)
		{
			const BYTE* V = (const BYTE*)Vertices + i * (size_t)Stride;
			D.Vertices.insert(D.Vertices.end(), V, V + 24);
		}
	ClippedDraws.push_back(std::move(D));
}

// Copies the source's bytes at once, so the source may change afterwards. A null source empties
// the stream, and the next 2D draw then records no vertices.
INT FRecordingRenderInterface::SetDynamicStream(FVertexStream* Source)
{
	Stride = Source ? Source->GetStride() : 0;
	Stream.assign(Source ? (size_t)Source->GetSize() : 0, 0);
	if (Source && !Stream.empty())
		Source->GetStreamData(Stream.data());
	return 0;
}

INT FRecordingRenderInterface::SetStaticStream(FVertexStream* Source)
{
	return SetDynamicStream(Source);
}

void FRecordingRenderInterface::DrawDynamic2D(INT PrimitiveType, INT BaseVertex, INT PrimitiveCount, INT MinIndex, INT MaxIndex)
{
	(void)MinIndex, (void)MaxIndex;
	FRecordedDraw D;
	D.PrimitiveType = PrimitiveType;
	D.PrimitiveCount = PrimitiveCount;
	D.Material = CanvasMaterial;
	// The blend's settings are copied now, so changing the same blend object for a later draw does
	// not alter this record.
	if (UFinalBlend* Blend = Cast<UFinalBlend>(CanvasMaterial))
	{
		D.Inner = Blend->Material;
		D.FrameBufferBlending = Blend->FrameBufferBlending;
		D.AlphaRef = Blend->AlphaRef;
		D.AlphaTest = (Blend->BlendFlags & UFinalBlend::bAlphaTest) != 0;
	}
	else
		D.Inner = CanvasMaterial;
	// Only a stream with the canvas vertex's stride is decoded; a draw from any other is still
	// recorded, without vertices.
	if (Stride == (INT)sizeof(FCanvasVertex))
	{
		const size_t Count = Stream.size() / sizeof(FCanvasVertex);
		// Takes everything from BaseVertex to the end of the stream, whatever the primitive count;
		// a negative base starts at 0.
		for (size_t i = (size_t)(BaseVertex > 0 ? BaseVertex : 0); i < Count; i++)
		{
			FCanvasVertex V;
			memcpy(&V, Stream.data() + i * sizeof(FCanvasVertex), sizeof(V));
			D.Vertices.push_back(V);
		}
	}
	Draws.push_back(D);
}

INT FRecordingRenderInterface::SetStreamVertices(FVertexStream* Source)
{
	return SetDynamicStream(Source);
}

UBOOL FRecordingRenderInterface::SetCanvasMaterial(UMaterial* Material)
{
	CanvasMaterial = Material;
	return 1;
}

namespace
{
	// The attribute lets the compiler check the arguments against the format.
	std::string StepText(const char* Format, ...) __attribute__((format(printf, 1, 2)));
	std::string StepText(const char* Format, ...)
	{
		char Text[128];
		va_list Args;
		va_start(Args, Format);
		// Longer text is cut to 127 characters and still terminated.
		vsnprintf(Text, sizeof(Text), Format, Args);
		va_end(Args);
		return Text;
	}
} // namespace

void FRecordingRenderInterface::PushState()
{
	Steps.push_back("PushState");
	Pushes++;
	Calls.emplace_back(ERecordedCall::PushState);
}

void FRecordingRenderInterface::PopState()
{
	Steps.push_back("PopState");
	Pops++;
	Calls.emplace_back(ERecordedCall::PopState);
}

void FRecordingRenderInterface::Clear(UBOOL ClearColor, DWORD Color, UBOOL ClearDepth)
{
	Steps.push_back(StepText("Clear %d %08x %d", (int)ClearColor, (unsigned)Color, (int)ClearDepth));
	Calls.emplace_back(ERecordedCall::Clear, (INT)ClearColor, Color, (INT)ClearDepth);
}

void FRecordingRenderInterface::SetViewport(INT X, INT Y, INT Width, INT Height)
{
	Steps.push_back(StepText("SetViewport %d %d %d %d", (int)X, (int)Y, (int)Width, (int)Height));
}

void FRecordingRenderInterface::SetDistanceFog(UBOOL Enabled, DWORD Color, FLOAT Start, FLOAT End)
{
	// The casts give each variadic argument the exact type its format expects; %g prints 100.0 as
	// "100".
	Steps.push_back(StepText("SetDistanceFog %d %08x %g %g", (int)Enabled, (unsigned)Color, (double)Start, (double)End));
}

void FRecordingRenderInterface::SetZoneFogRange(FLOAT Start, FLOAT End)
{
	Steps.push_back(StepText("SetZoneFogRange %g %g", (double)Start, (double)End));
}

void FRecordingRenderInterface::SetRenderModeState(INT State)
{
	Steps.push_back(StepText("SetRenderModeState %d", (int)State));
}

void FRecordingRenderInterface::SetCullMode(INT CullMode)
{
	Steps.push_back(StepText("SetCullMode %d", (int)CullMode));
}

void FRecordingRenderInterface::SetTransform(INT Kind, const FMatrix& Matrix)
{
	// The text line names only the kind; the matrix itself goes into Calls.
	Steps.push_back(StepText("SetTransform %d", (int)Kind));
	Calls.emplace_back(ERecordedCall::SetTransform, Kind, 0, 0, Matrix);
}
