/*
 * Turns image elements and rectangles into tiles and quads on the canvas batcher. Each Draw
 * collects the batcher, the blend and its pose, and leaves before any matrix is pushed when one is
 * missing. It then settles whether the element is turned, prepares the shared blend, pushes the
 * element's matrix, transforms the corners itself and pops the matrix at the end. The blend has to
 * be prepared before the element's quads are queued, since preparing it may flush the batch and
 * change what queued quads are drawn with.
 */
#include "ui/host/MenuDrawElements.h"
#include "ui/base/DrawContext.h"
#include "ui/base/Image.h"
#include "ui/base/Renderer.h"
#include "ui/base/Saturate.h"
#include "ui/element/BoxVisual.h"
#include "ui/host/MenuCanvas.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/Texture.h"
#include "platform/ImageSection.h"

#include <utility>

ORVEL_DEFINE_POOL(FMenuImageElement);
ORVEL_DEFINE_POOL(FMenuRectShapeElement);

namespace
{
	// Blend modes by the documents' names.
	enum
	{
		BlendPlainColor = 2,
		BlendLighten = 14,
		BlendAdd = 17,
		BlendModulate = 21
	};
	constexpr BYTE MaskBlending = 7;
	constexpr BYTE DefaultBlending = MENU_ALPHA_BLENDING;
	// Rectangles are untextured: their texture coordinates lie outside.
	constexpr float UntexturedCoordinate = 2.0f;

	struct FCorner
	{
		float X, Y;
	};

	// A row vector times the matrix, with z as 0 and w as 1, so the third row plays no part. Under
	// a plain translation of (10, 20) the local point (3, 4) lands on (13, 24).
	FCorner Transform(const float* M, float X, float Y) { return {X * M[0] + Y * M[4] + M[12], X * M[1] + Y * M[5] + M[13]}; }

	bool SettleRotated(BYTE& Rotated, const OrvelVisual* Visual)
	{
		// The high bit marks the question as still open, as in the starting 255. A visual turned
		// by 30 degrees then stores 1, and one at 0 degrees, or no visual, stores 0. Neither has
		// the bit, so the rotation is not looked at again.
		if (Rotated & 0x80)
		{
			const OrvelPivotVisual* Pivot = static_cast<const OrvelPivotVisual*>(Visual);
			Rotated = Pivot && Pivot->Rotation != 0.f ? 1 : 0;
		}
		return Rotated == 1;
	}

	// The renderer's matrix with the element's box corner and turn applied
	// (pushed: the caller pops).
	const float* PushElementMatrix(const OrvelBoxVisual& Visual)
	{
		static const float Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
		OrvelRenderer* Renderer = GetRenderer();
		// Without a renderer the element is laid out from (0, 0), its box corner left out.
		// PopElementMatrix tests for the renderer too, so pushes and pops still match.
		if (!Renderer)
			return Identity;
		Renderer->PushMatrix();
		// Each call multiplies on the left, so the last one acts on a point first: the element is
		// turned about its pivot, given relative to the box corner, and then moved to that corner.
		Renderer->Translate(Visual.Box.X0, Visual.Box.Y0, 0);
		Renderer->Rotate(Visual.Pivot.X, Visual.Pivot.Y, 0, Visual.Rotation);
		float* Matrix = nullptr;
		Renderer->GetMatrix(&Matrix);
		return Matrix ? Matrix : Identity;
	}

	void PopElementMatrix()
	{
		if (OrvelRenderer* Renderer = GetRenderer())
			Renderer->PopMatrix();
	}

	// An untextured quad over the local rectangle (X0, Y0) to (X1, Y1).
	void DrawRectQuad(FCanvasUtil& Batcher, UFinalBlend* Blend, const float* M, bool Turned, float X0, float Y0, float X1, float Y1, DWORD Colour,
		float Z)
	{
		FCanvasQuad Quad;
		// The corners run down the left side and then down the right, the order the turned image
		// also uses, so corners 0 and 3 are opposite.
		const FCorner C[4] = {Transform(M, X0, Y0), Transform(M, X0, Y1), Transform(M, X1, Y0), Transform(M, X1, Y1)};
		for (INT I = 0; I < 4; I++)
			Quad.X[I] = C[I].X, Quad.Y[I] = C[I].Y;
		Quad.Z = Z;
		Quad.Colour = Colour;
		Quad.U0 = Quad.V0 = Quad.U1 = Quad.V1 = UntexturedCoordinate;
		Quad.AxisAligned = Turned ? 0 : 1;
		Quad.Material = Blend;
		Batcher.DrawQuad(Quad);
	}
}

BYTE MenuImageBlending(INT BlendMode, INT MaskMode)
{
	if (MaskMode == ORVEL_MASK_SETMASK)
		return MaskBlending;
	switch (BlendMode)
	{
	case BlendPlainColor: return 0;
	case BlendModulate: return 1;
	case BlendAdd: return 4;
	case BlendLighten: return 6;
	default: return DefaultBlending;
	}
}

float MenuQuadDepth()
{
	const OrvelDrawContext* Context = GetDrawContext();
	if (!Context)
		return 0.f;
	const INT Mode = Context->GetMaskMode();
	const float D = Mode == ORVEL_MASK_NOMASK || Mode == ORVEL_MASK_SETMASK ? Context->DepthValue : Context->PreviousDepthValue;
	// A depth of 0.995 gives 0.45; from 0.9905 down the result is held at 0.
	const float Z = D * 100.f - 99.05f;
	return Z < 0.f ? 0.f : Z;
}

DWORD MenuTintedColour(DWORD Colour)
{
	static const float White[4] = {1.f, 1.f, 1.f, 1.f};
	const OrvelDrawContext* Context = GetDrawContext();
	const float* Top = Context ? Context->GetColour() : White;
	// Red and blue change places on the way: 0xFF102030 under a white top colour comes out as
	// 0xFF302010. Without a context the tint is white, so the bytes are only reordered.
	const DWORD Red = OrvelToU8(Top[0] * (float)((Colour >> 16) & 0xFF)), Green = OrvelToU8(Top[1] * (float)((Colour >> 8) & 0xFF));
	const DWORD Blue = OrvelToU8(Top[2] * (float)(Colour & 0xFF)), Alpha = OrvelToU8(Top[3] * (float)(Colour >> 24));
	return Red | (Green << 8) | (Blue << 16) | (Alpha << 24);
}

void FMenuImageElement::Draw()
{
	const OrvelDrawContext* Context = GetDrawContext();
	// An override supplies the size and the texture coordinates along with the texture; the pose,
	// the colour and the blend mode remain the element's.
	OrvelImage* Shown = Context && Context->GetImageOverride() ? Context->GetImageOverride() : Image;
	UTexture* Texture = Shown ? (UTexture*)Shown->GetTexture() : nullptr;
	FCanvasUtil* Batcher = GetMenuCanvasBatcher();
	UFinalBlend* Blend = GetMenuFinalBlend();
	const OrvelImageVisual* Posed = static_cast<const OrvelImageVisual*>(Visual);
	if (!Texture || !Batcher || !Blend || !Posed)
		return;
	const BYTE Blending = MenuImageBlending(BlendMode, Context ? Context->GetMaskMode() : ORVEL_MASK_NOMASK);
	const bool Turned = SettleRotated(Rotated, Posed);
	PrepareMenuBlend(*Batcher, *Blend, Blending, Texture);
	const float* M = PushElementMatrix(*Posed);
	// At natural size the image's texel edges decide and the box's far corner is ignored: edges at
	// 16 and 80 give a width of 64.
	const float W = Posed->IsNaturalSize() ? (float)(Shown->TexelRight - Shown->TexelLeft) : (float)(Posed->Box.X1 - Posed->Box.X0);
	const float H = Posed->IsNaturalSize() ? (float)(Shown->TexelBottom - Shown->TexelTop) : (float)(Posed->Box.Y1 - Posed->Box.Y0);
	const float TW = Shown->TextureWidth, TH = Shown->TextureHeight;
	// Offsets and spans are fractions of the texture and become texels only when multiplied by its
	// size. With an offset of 0.25, an image starting at 0 with a span of 0.5, a scale of 1 and a
	// texture 256 wide, U0 is 64 and U1 is 192.
	const float U = Posed->TextureOffsetU + Shown->GetU0(), V = Posed->TextureOffsetV + Shown->GetV0();
	float U0 = U * TW, V0 = V * TH;
	float U1 = (U + Posed->TextureScaleU * Shown->GetUSpan()) * TW, V1 = (V + Posed->TextureScaleV * Shown->GetVSpan()) * TH;
	// Mirroring swaps the texture coordinates and not the corners, so the element covers the same
	// place on the screen.
	if (Posed->ImageFlags & OrvelImageVisual::FLAG_MIRROR_X)
		std::swap(U0, U1);
	if (Posed->ImageFlags & OrvelImageVisual::FLAG_MIRROR_Y)
		std::swap(V0, V1);
	const DWORD Colour = MenuTintedColour(Posed->Colour);
	const FCorner C0 = Transform(M, 0, 0), C1 = Transform(M, 0, H), C2 = Transform(M, W, 0), C3 = Transform(M, W, H);
	// A tile is described by two opposite corners, which cannot express a turned rectangle, so a
	// turned element hands over all four as a quad.
	if (Turned)
	{
		FCanvasQuad Quad;
		const FCorner C[4] = {C0, C1, C2, C3};
		for (INT I = 0; I < 4; I++)
			Quad.X[I] = C[I].X, Quad.Y[I] = C[I].Y;
		Quad.Z = MenuQuadDepth();
		Quad.Colour = Colour;
		Quad.U0 = U0, Quad.V0 = V0, Quad.U1 = U1, Quad.V1 = V1;
		Quad.AxisAligned = 0;
		Quad.Material = Blend;
		Batcher->DrawQuad(Quad);
	}
	else
		Batcher->DrawTile(Blend, Colour, 1, C0.X, C0.Y, C3.X, C3.Y, U0, V0, U1, V1);
	PopElementMatrix();
}

void FMenuRectShapeElement::Draw()
{
	FCanvasUtil* Batcher = GetMenuCanvasBatcher();
	UFinalBlend* Blend = GetMenuFinalBlend();
	if (!Batcher || !Blend || !Visual)
		return;
	// A copy of the pose: the drawing reads it while the walk may change
	// the element's own.
	const OrvelRectVisual Posed = *static_cast<const OrvelRectVisual*>(Visual);
	const OrvelDrawContext* Context = GetDrawContext();
	// One depth serves the fill and the border strips, so the parts of a rectangle lie in the same
	// plane.
	const float Z = MenuQuadDepth();
	const bool Masking = Context && Context->GetMaskMode() == ORVEL_MASK_SETMASK;
	const bool Turned = SettleRotated(Rotated, &Posed);
	PrepareMenuBlend(*Batcher, *Blend, Masking ? MaskBlending : DefaultBlending, GetMenuUntexturedMaterial());
	const float* M = PushElementMatrix(Posed);
	const float W = (float)(Posed.Box.X1 - Posed.Box.X0), H = (float)(Posed.Box.Y1 - Posed.Box.Y0), B = Posed.BorderWidth;
	const bool Border = (ShapeFlags & 0x01) != 0, Fill = (ShapeFlags & 0x02) != 0;
	if (Fill)
	{
		const DWORD Colour = MenuTintedColour(Posed.Colour);
		// With a border the fill is inset by its width on each side, so it does not lie under the
		// strips: a 100 x 40 box with a border of 2 is filled from (2, 2) to (98, 38).
		if (Border)
			DrawRectQuad(*Batcher, Blend, M, Turned, B, B, W - B, H - B, Colour, Z);
		else
			DrawRectQuad(*Batcher, Blend, M, Turned, 0, 0, W, H, Colour, Z);
	}
	if (Border)
	{
		const DWORD Colour = MenuTintedColour(Posed.BorderColour);
		// Left, bottom, right and top strips, all inside the box, so a border does not enlarge the
		// rectangle. In a box 40 high with a border of 2, the bottom strip runs from 38 to 40.
		DrawRectQuad(*Batcher, Blend, M, Turned, 0, 0, B, H, Colour, Z);
		DrawRectQuad(*Batcher, Blend, M, Turned, 0, H - B, W, H, Colour, Z);
		DrawRectQuad(*Batcher, Blend, M, Turned, W - B, 0, W, H, Colour, Z);
		DrawRectQuad(*Batcher, Blend, M, Turned, 0, 0, W, B, Colour, Z);
	}
	PopElementMatrix();
}
