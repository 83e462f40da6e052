#include "devkit/render/RecordingRenderInterface.h"
#include "engine/render/MaterialModifiers.h"

#include <cstring>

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

INT FRecordingRenderInterface::QueryRenderTarget(INT TargetIndex, FRenderTargetInfo* Result)
{
	(void)TargetIndex;
	(void)Result;
	return 0;
}

UBOOL FRecordingRenderInterface::SelectRenderTarget(FRenderTarget* Target)
{
	(void)Target;
	return 1;
}

void FRecordingRenderInterface::SetViewport(INT X, INT Y, INT Width, INT Height)
{
	(void)X, (void)Y, (void)Width, (void)Height;
}

void FRecordingRenderInterface::Clear(UBOOL ClearColor, DWORD Color, UBOOL ClearDepth)
{
	(void)ClearColor, (void)Color, (void)ClearDepth;
}

void FRecordingRenderInterface::SetLighting(UBOOL LightingOn, INT LightingValue, INT Unused, UBOOL ExtraPass)
{
	(void)LightingOn, (void)LightingValue, (void)Unused, (void)ExtraPass;
}

void FRecordingRenderInterface::SetLights(INT Index, FLightRenderInfo* Light)
{
	(void)Index, (void)Light;
}

void FRecordingRenderInterface::SetDistanceFog(UBOOL Enabled, DWORD Color, FLOAT Start, FLOAT End)
{
	(void)Enabled, (void)Color, (void)Start, (void)End;
}

void FRecordingRenderInterface::SetZoneFogRange(FLOAT Start, FLOAT End)
{
	(void)Start, (void)End;
}

void FRecordingRenderInterface::SetTransform(INT Kind, const FMatrix& Matrix)
{
	(void)Kind, (void)Matrix;
}

void FRecordingRenderInterface::SetMaterial(UMaterial* Material)
{
	CanvasMaterial = Material;
}

INT FRecordingRenderInterface::SetVertexStreams(const FVertexStreamList& List)
{
	(void)List;
	return 0;
}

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

INT FRecordingRenderInterface::SetIndexBuffer(FIndexBuffer* Buffer, INT IndexBase)
{
	(void)Buffer, (void)IndexBase;
	return 0;
}

INT FRecordingRenderInterface::SetDynamicIndexBuffer(FIndexBuffer* Buffer, INT IndexBase)
{
	(void)Buffer, (void)IndexBase;
	return 0;
}

void FRecordingRenderInterface::SetIndexSource(FIndexBuffer* Buffer, UBOOL Dynamic)
{
	(void)Buffer, (void)Dynamic;
}

void FRecordingRenderInterface::DrawPrimitive(INT PrimitiveType, INT FirstIndex, INT PrimitiveCount, INT MinIndex, INT MaxIndex)
{
	(void)PrimitiveType, (void)FirstIndex, (void)PrimitiveCount, (void)MinIndex, (void)MaxIndex;
}

void FRecordingRenderInterface::DrawPrimitiveRaw(INT PrimitiveType, DWORD VertexType, INT PrimitiveCount)
{
	(void)PrimitiveType, (void)VertexType, (void)PrimitiveCount;
}

void FRecordingRenderInterface::DrawDynamic2D(INT PrimitiveType, INT BaseVertex, INT PrimitiveCount, INT MinIndex, INT MaxIndex)
{
	(void)MinIndex, (void)MaxIndex;
	FRecordedDraw D;
	D.PrimitiveType = PrimitiveType;
	D.PrimitiveCount = PrimitiveCount;
	D.Material = CanvasMaterial;
	if (UFinalBlend* Blend = Cast<UFinalBlend>(CanvasMaterial))
	{
		D.Inner = Blend->Material;
		D.FrameBufferBlending = Blend->FrameBufferBlending;
		D.AlphaRef = Blend->AlphaRef;
		D.AlphaTest = (Blend->BlendFlags & UFinalBlend::bAlphaTest) != 0;
	}
	else
		D.Inner = CanvasMaterial;
	if (Stride == (INT)sizeof(FCanvasVertex))
	{
		const size_t Count = Stream.size() / sizeof(FCanvasVertex);
		for (size_t i = (size_t)(BaseVertex > 0 ? BaseVertex : 0); i < Count; i++)
		{
			FCanvasVertex V;
			memcpy(&V, Stream.data() + i * sizeof(FCanvasVertex), sizeof(V));
			D.Vertices.push_back(V);
		}
	}
	Draws.push_back(D);
}

void FRecordingRenderInterface::DrawPatchStrip(INT FirstVertex, INT VertexCount)
{
	(void)FirstVertex, (void)VertexCount;
}

void FRecordingRenderInterface::DrawSkinnedBatch(const TArray<FSkinBatchRecord>& Batches, const TArray<FMatrix>& BoneMatrices)
{
	(void)Batches, (void)BoneMatrices;
}

void FRecordingRenderInterface::BuildSpriteVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth)
{
	(void)Color, (void)Out, (void)Corners, (void)Depth;
}

void FRecordingRenderInterface::BuildQuadVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth)
{
	(void)Color, (void)Out, (void)Corners, (void)Depth;
}

void FRecordingRenderInterface::BuildTriangleVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth)
{
	(void)Color, (void)Out, (void)Corners, (void)Depth;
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
