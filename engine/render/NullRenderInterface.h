/*
 * Declares a render interface that takes the full set of requests without drawing or keeping any
 * render state. The simplest requests are empty right here, and the others have their bodies in
 * the source file. Device is the only data, and SetDynamicStream needs it to find memory for the
 * vertices.
 */
#pragma once
#include "engine/render/RenderInterface.h"

// A forward declaration is enough for the pointer below, and the device's header includes this
// one, so including it here would be circular.
class UNullRenderDevice;

// The render interface of the null device: every drawing request is
// dropped. Only a dynamic stream is asked for its vertices (into the
// device's scratch buffer), so that code filling dynamic streams still runs
// and finds room enough.
class FNullRenderInterface : public FRenderInterface
{
public:
	// Not owned. The device's constructor points it at itself; until then SetDynamicStream answers
	// 0 without touching the stream.
	UNullRenderDevice* Device = nullptr;

	// Nothing is saved, so pushes and pops need not balance here.
	void PushState() override {}
	void PopState() override {}
	// Result is left unwritten, so its contents after the call are whatever the caller put there.
	INT QueryRenderTarget(INT TargetIndex, FRenderTargetInfo* Result) override;
	UBOOL SelectRenderTarget(FRenderTarget* Target) override;
	void SetViewport(INT X, INT Y, INT Width, INT Height) override;
	void Clear(UBOOL ClearColor, DWORD Color, UBOOL ClearDepth) override;
	void SetCullMode(INT CullMode) override;
	void SetAmbientColor(DWORD Color) override;
	void SetLighting(UBOOL LightingOn, INT LightingValue, INT Unused, UBOOL ExtraPass) override;
	void SetLights(INT Index, FLightRenderInfo* Light) override;
	void SetDistanceFog(UBOOL Enabled, DWORD Color, FLOAT Start, FLOAT End) override;
	void SetZoneFogRange(FLOAT Start, FLOAT End) override;
	void SetTransform(INT Kind, const FMatrix& Matrix) override;
	void SetMaterial(UMaterial* Material) override;
	void SetRenderModeState(INT State) override;
	INT SetVertexStreams(const FVertexStreamList& Streams) override;
	// The stream's GetSize and GetStreamData are called from here, so any side effects they have
	// still happen under the null device.
	INT SetDynamicStream(FVertexStream* Stream) override;
	INT SetStaticStream(FVertexStream* Stream) override;
	INT SetIndexBuffer(FIndexBuffer* Buffer, INT IndexBase) override;
	// Unlike the dynamic stream, the index buffer is not asked for its data, and code that fills
	// indices on request does not run.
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
	// The three Build operations leave Out untouched, so the caller's vertices keep their earlier
	// contents and must not be read as results.
	void BuildSpriteVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth) override;
	void BuildQuadVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth) override;
	void BuildTriangleVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth) override;
	void SetFullScreenTarget() override {}
	void SetHalfSizeTarget() override {}
	// Despite taking a vertex stream, this does not read it; only SetDynamicStream does.
	INT SetStreamVertices(FVertexStream* Stream) override;
};
