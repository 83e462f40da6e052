#pragma once
#include "core/containers/Array.h"
#include "core/math/Color.h"
#include "core/math/Matrix.h"
#include "engine/render/RenderResource.h"

class FCanvasFont;
class FRenderInterface;
class UMaterial;

// A screen vertex as the graphics engine reads it in through mode: texel
// U, V, the colour's bytes red, green, blue, alpha, screen X, Y and depth,
// all without transform.
struct FCanvasVertex
{
	SWORD U, V;
	BYTE Colour[4];
	SWORD X, Y;
	_WORD Z;
	_WORD Unused;
};
static_assert(sizeof(FCanvasVertex) == 16, "the through-mode vertex is 16 bytes");

// A screen quad for FCanvasUtil::DrawQuad: corners 0 top-left, 1
// bottom-left, 2 top-right, 3 bottom-right in pixels; depth 0..1; the
// colour's bytes in vertex order from the lowest up; texels (U0, V0) at
// corner 0 and (U1, V1) at corner 3. With AxisAligned only corners 0 and
// 3 count.
struct FCanvasQuad
{
	FLOAT X[4], Y[4];
	FLOAT Z;
	DWORD Colour;
	FLOAT U0, V0, U1, V1;
	INT AxisAligned;
	UMaterial* Material;
};

// The screen-space batcher through which the canvas, the HUD and the menus
// draw: it queues screen vertices and draws them as one dynamic stream,
// in one call, whenever the primitive type or the material changes or a
// caller flushes. Callers that build their own vertices call
// BeginPrimitive, append to Vertices and raise PrimitiveCount.
class FCanvasUtil : public FVertexStream
{
public:
	// A batcher for a viewport of Width x Height pixels drawing through
	// Interface.
	FCanvasUtil(INT Width, INT Height, FRenderInterface* Interface);
	// The matrices of a batcher for Width x Height pixels: the pixels to
	// clip space and back.
	static void ScreenMatrices(INT Width, INT Height, FMatrix& OutScreenToClip, FMatrix& OutClipToScreen);
	// Draws what is queued.
	~FCanvasUtil() override;

	QWORD GetCacheId() override { return CacheId; }
	INT GetRevision() override { return 1; }
	INT GetStride() override { return (INT)sizeof(FCanvasVertex); }
	INT GetSize() override { return Vertices.Num * (INT)sizeof(FCanvasVertex); }
	// Position, colour and texture coordinates as the render interface's
	// component codes.
	INT GetComponents(FVertexComponent* Out) override;
	void GetStreamData(void* Dest) override;
	void* GetDirectData() override { return Vertices.GetData(); }
	// The queued vertices from FirstVertex, in place.
	void GetRawStreamData(void** Dest, INT FirstVertex) override;
	// The render interface's viewport set to the whole Width x Height.
	void SetRenderViewport(INT Width, INT Height, FRenderInterface* Interface);

	// Flushes first when the type or the material differs from the batch's.
	void BeginPrimitive(INT Type, UMaterial* InMaterial);
	// Draws the batch through the render interface and empties it (its
	// storage kept); nothing when it is empty.
	void Flush();

	// A sprite from (X1, Y1) to (X2, Y2) with texels (U1, V1) to (U2, V2).
	// Colour holds the bytes red, green, blue, alpha from the lowest up;
	// Half halves them, with alpha kept at its even value.
	void DrawTile(UMaterial* InMaterial, DWORD Colour, UBOOL Half, FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FLOAT U1, FLOAT V1, FLOAT U2, FLOAT V2);
	// A line of one colour (bytes as DrawTile's) in front of everything.
	void DrawLine(DWORD Colour, FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2);
	// The rectangle's corners (at depth 1) through Transform, as two
	// triangles; Colour is an engine colour (0xAARRGGBB).
	void DrawTransformedTile(UMaterial* InMaterial, DWORD Colour, const FMatrix& Transform, FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FLOAT U1, FLOAT V1, FLOAT U2, FLOAT V2);
	void DrawQuad(const FCanvasQuad& Quad);
	// Text (up to its zero) from (X, Y) in the font's glyphs as tiles of
	// Colour (bytes as DrawTile's); "&" underlines the character after it
	// ("&&" draws one "&"). Answers the width drawn in pixels.
	INT DrawString(FLOAT X, FLOAT Y, const ANSICHAR* Text, FCanvasFont& Font, DWORD Colour);

	// Glyph Index of Font as a tile at (X, Y), Width pixels of it (-1: all);
	// Advance is its width, 0 when the font cannot draw it.
	void DrawGlyph(FCanvasFont& Font, INT Index, FLOAT X, FLOAT Y, DWORD Colour, INT Width, INT& Advance);

	INT PrimitiveType = 4;
	UMaterial* Material = nullptr;
	INT PrimitiveCount = 0;
	FRenderInterface* RenderInterface;
	FMatrix ClipToScreen;
	FMatrix ScreenToClip;
	TArray<FCanvasVertex> Vertices;
	QWORD CacheId;
};

// One batch vertex of a screen-space triangle, as the batcher's own
// shapes make theirs: position and texels taken down to integers, the
// depth from Z (0..1, nearer larger), the colour's bytes red, green,
// blue, alpha.
FCanvasVertex BatchVertex(FLOAT X, FLOAT Y, FLOAT Z, FLOAT U, FLOAT V, const FColor& Colour);
// Queues the triangle (A, B, C) of Material in Batch (flushing first when
// the batch's material or primitive type differs).
void AddBatchTriangle(FCanvasUtil& Batch, UMaterial* Material, const FCanvasVertex& A, const FCanvasVertex& B, const FCanvasVertex& C);

class FTexture;
class UProxyBitmapMaterial;

// Points Proxy at Texture, with the texture's format, clamp modes, sizes
// and size logs.
void SetProxyTexture(UProxyBitmapMaterial* Proxy, FTexture* Texture);

// The material the batcher's lines draw with (a final blend over a white
// 1 x 1 texture), made on first use and kept for the rest of the run;
// null while the material classes are not registered.
UMaterial* CanvasLineMaterial();
// Forgets the line material without freeing it: for a new boot pass, whose
// engine heap and objects start afresh.
void ForgetCanvasLineMaterial();
