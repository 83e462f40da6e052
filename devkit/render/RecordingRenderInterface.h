#pragma once
#include "engine/render/CanvasUtil.h"
#include "engine/render/NullRenderInterface.h"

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
class FRecordingRenderInterface : public FNullRenderInterface
{
public:
	std::vector<FRecordedDraw> Draws;

	// The sprites of every sprite-list draw, in order.
	std::vector<FRecordedTile> Tiles() const;
	void Reset() { Draws.clear(); }

	// Everything else is dropped as the null device drops it.
	void SetMaterial(UMaterial* Material) override;
	INT SetDynamicStream(FVertexStream* Stream) override;
	INT SetStaticStream(FVertexStream* Stream) override;
	INT SetStreamVertices(FVertexStream* Stream) override;
	void DrawDynamic2D(INT PrimitiveType, INT BaseVertex, INT PrimitiveCount, INT MinIndex, INT MaxIndex) override;
	UBOOL SetCanvasMaterial(UMaterial* Material) override;

private:
	std::vector<BYTE> Stream;
	INT Stride = 0;
	UMaterial* CanvasMaterial = nullptr;
};
