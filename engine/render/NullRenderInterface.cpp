/*
 * Discards rendering requests by returning fixed answers, so the code that issues them can run
 * without a graphics device. The dynamic stream alone causes work: SetDynamicStream asks it for
 * its size, has the device provide that much scratch memory and lets the stream fill it.
 */
#include "engine/render/NullRenderInterface.h"
#include "engine/render/NullRenderDevice.h"

// Every request but the dynamic stream's is dropped; the operations that
// are read answer 0, the render target selection 1.

INT FNullRenderInterface::QueryRenderTarget(INT, FRenderTargetInfo*) { return 0; }
// The target is not remembered, so a later QueryRenderTarget still answers 0.
UBOOL FNullRenderInterface::SelectRenderTarget(FRenderTarget*) { return 1; }
void FNullRenderInterface::SetViewport(INT, INT, INT, INT) {}
void FNullRenderInterface::Clear(UBOOL, DWORD, UBOOL) {}
void FNullRenderInterface::SetCullMode(INT) {}
void FNullRenderInterface::SetAmbientColor(DWORD) {}
void FNullRenderInterface::SetLighting(UBOOL, INT, INT, UBOOL) {}
void FNullRenderInterface::SetLights(INT, FLightRenderInfo*) {}
void FNullRenderInterface::SetDistanceFog(UBOOL, DWORD, FLOAT, FLOAT) {}
void FNullRenderInterface::SetZoneFogRange(FLOAT, FLOAT) {}
void FNullRenderInterface::SetTransform(INT, const FMatrix&) {}
void FNullRenderInterface::SetMaterial(UMaterial*) {}
void FNullRenderInterface::SetRenderModeState(INT) {}
INT FNullRenderInterface::SetVertexStreams(const FVertexStreamList&) { return 0; }
// The pointer is ignored, so null is accepted and the stream's data is not requested.
INT FNullRenderInterface::SetStaticStream(FVertexStream*) { return 0; }
INT FNullRenderInterface::SetIndexBuffer(FIndexBuffer*, INT) { return 0; }
// The buffer is not asked for its indices.
INT FNullRenderInterface::SetDynamicIndexBuffer(FIndexBuffer*, INT) { return 0; }
void FNullRenderInterface::SetIndexSource(FIndexBuffer*, UBOOL) {}
void FNullRenderInterface::DrawPrimitive(INT, INT, INT, INT, INT) {}
void FNullRenderInterface::DrawPrimitiveRaw(INT, DWORD, INT) {}
void FNullRenderInterface::DrawDynamic2D(INT, INT, INT, INT, INT) {}
void FNullRenderInterface::DrawPatchStrip(INT, INT) {}
void FNullRenderInterface::DrawSkinnedBatch(const TArray<FSkinBatchRecord>&, const TArray<FMatrix>&) {}
void FNullRenderInterface::BuildSpriteVertices(DWORD, FScreenVertex*, const FScreenCorner*, FLOAT) {}
void FNullRenderInterface::BuildQuadVertices(DWORD, FScreenVertex*, const FScreenCorner*, FLOAT) {}
void FNullRenderInterface::BuildTriangleVertices(DWORD, FScreenVertex*, const FScreenCorner*, FLOAT) {}
INT FNullRenderInterface::SetStreamVertices(FVertexStream*) { return 0; }

// The stream writes its vertices into the device's scratch buffer, grown
// to hold them; the first vertex is 0.
INT FNullRenderInterface::SetDynamicStream(FVertexStream* Stream)
{
	// Device is null for an interface that no device has claimed; the stream is then left unasked.
	if (!Stream || !Device)
		return 0;
	const INT Size = Stream->GetSize();
	// Growing the buffer may move it, so the pointer is fetched anew for each stream and not kept.
	// Each stream is written from the start, over the one before, which is why its first vertex is
	// 0.
	BYTE* Dest = Device->ScratchFor(Size);
	// A size of zero or less leaves the buffer as it is, and the stream is not asked to write.
	if (Dest && Size > 0)
		Stream->GetStreamData(Dest);
	return 0;
}
