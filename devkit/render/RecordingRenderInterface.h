#pragma once
#include "engine/render/CanvasUtil.h"
#include "engine/render/RenderInterface.h"

#include <vector>

// One draw of the canvas batcher as the render interface saw it: the
// primitive type and count, the material handed over (for the canvas's
// blend object also the texture inside it and its blend set-up), and the
// vertices of the dynamic stream it drew from.
struct FRecordedDraw
{
	INT PrimitiveType = 0;
	INT PrimitiveCount = 0;
	UMaterial* Material = nullptr;
	UMaterial* Inner = nullptr; // the wrapped material when Material is a final blend
	BYTE FrameBufferBlending = 0;
	BYTE AlphaRef = 0;
	bool AlphaTest = false;
	std::vector<FCanvasVertex> Vertices;
};

// One sprite of a sprite-list draw: its corners, texels and colour bytes
// (red, green, blue, alpha), with the draw's materials.
struct FRecordedTile
{
	UMaterial* Material;
	UMaterial* Inner;
	INT X1, Y1, X2, Y2;
	INT U1, V1, U2, V2;
	BYTE Colour[4];
};

// A render interface that draws nothing and records every 2D draw, so
// that tests see the exact positions, texels and colours of what the
// canvas drew.
class FRecordingRenderInterface : public FRenderInterface
{
public:
	std::vector<FRecordedDraw> Draws;

	// The sprites of every sprite-list draw, in order.
	std::vector<FRecordedTile> Tiles() const;
	void Reset() { Draws.clear(); }

	void PushState() override {}
	void PopState() override {}
	INT QueryRenderTarget(INT TargetIndex, FRenderTargetInfo* Result) override;
	UBOOL SelectRenderTarget(FRenderTarget* Target) override;
	void SetViewport(INT X, INT Y, INT Width, INT Height) override;
	void Clear(UBOOL ClearColor, DWORD Color, UBOOL ClearDepth) override;
	void SetCullMode(INT CullMode) override { (void)CullMode; }
	void SetAmbientColor(DWORD Color) override { (void)Color; }
	void SetLighting(UBOOL LightingOn, INT LightingValue, INT Unused, UBOOL ExtraPass) override;
	void SetLights(INT Index, FLightRenderInfo* Light) override;
	void SetDistanceFog(UBOOL Enabled, DWORD Color, FLOAT Start, FLOAT End) override;
	void SetZoneFogRange(FLOAT Start, FLOAT End) override;
	void SetTransform(INT Kind, const FMatrix& Matrix) override;
	void SetMaterial(UMaterial* Material) override;
	void SetRenderModeState(INT State) override { (void)State; }
	INT SetVertexStreams(const FVertexStreamList& Streams) override;
	INT SetDynamicStream(FVertexStream* Stream) override;
	INT SetStaticStream(FVertexStream* Stream) override;
	INT SetIndexBuffer(FIndexBuffer* Buffer, INT IndexBase) override;
	INT SetDynamicIndexBuffer(FIndexBuffer* Buffer, INT IndexBase) override;
	void SetIndexSource(FIndexBuffer* Buffer, UBOOL Dynamic) override;
	void DrawPrimitive(INT PrimitiveType, INT FirstIndex, INT PrimitiveCount, INT MinIndex, INT MaxIndex) override;
	void DrawPrimitiveRaw(INT PrimitiveType, DWORD VertexType, INT PrimitiveCount) override;
	void DrawDynamic2D(INT PrimitiveType, INT BaseVertex, INT PrimitiveCount, INT MinIndex, INT MaxIndex) override;
	void CallGlowList() override {}
	void CallSharedAndBufferList() override {}
	void CallSoftenDownsampleList() override {}
	void CallSoftenCompositeList() override {}
	void CallDisplayedBufferList() override {}
	void DrawPatchStrip(INT FirstVertex, INT VertexCount) override;
	void CallCachedList() override {}
	void DrawSkinnedBatch(const TArray<FSkinBatchRecord>& Batches, const TArray<FMatrix>& BoneMatrices) override;
	void ClearLights() override {}
	void CallCachedListNoCull() override {}
	void UseRawProjection() override {}
	void UseAdjustedProjection() override {}
	void ResetRenderState() override {}
	void BuildSpriteVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth) override;
	void BuildQuadVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth) override;
	void BuildTriangleVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth) override;
	void SetFullScreenTarget() override {}
	void SetHalfSizeTarget() override {}
	INT SetStreamVertices(FVertexStream* Stream) override;
	UBOOL SetCanvasMaterial(UMaterial* Material) override;

private:
	std::vector<BYTE> Stream;
	INT Stride = 0;
	UMaterial* CanvasMaterial = nullptr;
};
