// Canvas tiles: at the cursor, whole materials, mapped, scaled and
// justified tiles, and the nine-slice and repeated boxes. Everything goes
// through DrawTile.
#include "engine/framework/Canvas.h"
#include "engine/render/Material.h"

#include <cmath>

namespace
{
	// A window value in the material's texels.
	FLOAT Scaled(UMaterial* Material, FLOAT Value) { return Value * (FLOAT)Material->TexCoordScale; }
} // namespace

// Draws at the cursor and moves it on, as a character would. A null material leaves the cursor
// alone, but DrawStyle 0 merely skips the drawing, so the layout stays the same with drawing off.
void UCanvas::DrawTileAtCursor(UMaterial* Material, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL)
{
	if (!Material)
		return;
	if (DrawStyle != 0)
		DrawTile(Material, DrawColourFloats(), FCanvasColour{}, 0, OriginX + CursorX, OriginY + CursorY, XL, YL, Scaled(Material, U),
			Scaled(Material, V), Scaled(Material, UL), Scaled(Material, VL), Depth);
	CursorX += XL + LetterSpacing;
	// LineHeight keeps the tallest item, which DrawText uses for its next line break.
	if (YL > LineHeight)
		LineHeight = YL;
}

// Unlike DrawTileAtCursor it leaves the cursor and LineHeight as they are.
void UCanvas::DrawRotatedTileAtCursor(UMaterial* Material, const FRotator& Rotation, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL,
	FLOAT PivotX, FLOAT PivotY)
{
	if (!Material || DrawStyle == 0)
		return;
	DrawTileRotated(Material, DrawColourFloats(), FCanvasColour{}, Rotation, OriginX + CursorX, OriginY + CursorY, XL, YL, Scaled(Material, U),
		Scaled(Material, V), Scaled(Material, UL), Scaled(Material, VL), Depth, PivotX, PivotY);
}

void UCanvas::DrawWholeTile(UMaterial* Material, const FCanvasColour& Colour, const FCanvasColour& Fog, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL,
	FLOAT InDepth)
{
	if (!Material)
		return;
	// X and Y are used as given; no origin is added. The window runs from texel 0 to the
	// material's full size.
	DrawTile(Material, Colour, Fog, 0, X, Y, XL, YL, 0.f, 0.f, (FLOAT)Material->GetUSize(), (FLOAT)Material->GetVSize(), InDepth);
}

void UCanvas::DrawWholeTileStyled(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL)
{
	if (DrawStyle != 0)
		DrawWholeTile(Material, DrawColourFloats(), FCanvasColour{}, X, Y, XL, YL, Depth);
}

// Takes the window from the tile's place on the screen, so tiles drawn with the same centre and
// scale continue one picture.
void UCanvas::DrawTileMapped(UMaterial* Material, const FCanvasColour& Colour, const FCanvasColour& Fog, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL,
	FLOAT Scale, FLOAT CentreX, FLOAT CentreY, FLOAT InDepth)
{
	if (!Material)
		return;
	// With X 100, CentreX 164, Scale 0.5 and a material 64 wide, U is -32 + 64 = 32, and a tile 40
	// wide covers 20 texels. At the centre itself U equals the material's width.
	const FLOAT U = (X - CentreX) * Scale + (FLOAT)Material->GetUSize();
	const FLOAT V = (Y - CentreY) * Scale + (FLOAT)Material->GetVSize();
	DrawTile(Material, Colour, Fog, 0, X, Y, XL, YL, U, V, XL * Scale, YL * Scale, InDepth);
}

// The window is as large as the tile, which gives one texel per pixel whatever the material's
// size.
void UCanvas::DrawTileAt(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL)
{
	if (DrawStyle != 0)
		DrawTile(Material, DrawColourFloats(), FCanvasColour{}, 0, X, Y, XL, YL, 0.f, 0.f, XL, YL, Depth);
}

void UCanvas::DrawTileScaled(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XScale, FLOAT YScale)
{
	if (!Material || DrawStyle == 0)
		return;
	const FLOAT W = (FLOAT)Material->GetUSize(), H = (FLOAT)Material->GetVSize();
	// A 64 x 32 material at scales 2 and 0.5 is drawn 128 x 16 with its whole window.
	DrawTile(Material, DrawColourFloats(), FCanvasColour{}, 0, X, Y, XScale * W, YScale * H, 0.f, 0.f, W, H, Depth);
}

void UCanvas::DrawTileStretched(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL)
{
	// The cursor moves to X, Y even when there is no material to draw.
	SetCursorPosition(X, Y);
	if (Material)
		DrawTileStretchedClip(Material, X, Y, XL, YL, 0.f, 0.f, (FLOAT)Material->GetUSize(), (FLOAT)Material->GetVSize());
}

// Draws a box from up to nine slices: corners at one texel per pixel, edges and middle stretched
// from single texels. A box no larger than the window in a direction has no middle there, and its
// corners meet halfway.
void UCanvas::DrawTileStretchedClip(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL)
{
	// The window's own corner is not used: the slices start at texel 0.
	(void)U;
	(void)V;
	SetCursorPosition(X, Y);
	if (!Material || DrawStyle == 0)
		return;
	const FCanvasColour Colour = DrawColourFloats();
	auto Slice = [&](FLOAT SX, FLOAT SY, FLOAT SXL, FLOAT SYL, FLOAT SU, FLOAT SV, FLOAT SUL, FLOAT SVL) {
		DrawTile(Material, Colour, FCanvasColour{}, 0, SX, SY, SXL, SYL, SU, SV, SUL, SVL, Depth);
	};
	// Rounded down so that the halves are whole texels: a window of 33 gives 16.
	const FLOAT HalfW = std::floor(UL * 0.5f), HalfH = std::floor(VL * 0.5f);
	const bool Wider = XL > UL, Taller = YL > VL;
	// For UL 64, an XL of 200 gives corners of 32 and a middle of 136. An XL of 40 gives corners
	// of 20, showing texels 0 to 20 and 44 to 64 and leaving out those between.
	const FLOAT CornerW = Wider ? HalfW : XL * 0.5f;
	const FLOAT CornerH = Taller ? HalfH : YL * 0.5f;
	// The middles stretch single texel columns and rows.
	if (Wider)
	{
		const FLOAT StripH = YL >= VL ? HalfH : YL * 0.5f;
		// The top and bottom edges: the column at HalfW, one texel wide, is spread over the extra
		// width XL - UL.
		Slice(X + HalfW, Y, XL - UL, StripH, HalfW, 0.f, 1.f, StripH);
		Slice(X + HalfW, Y + YL - StripH, XL - UL, StripH, HalfW, VL - StripH, 1.f, StripH);
	}
	if (Taller)
	{
		// The left and right edges, built the same way from the single row at HalfH.
		Slice(X, Y + HalfH, CornerW, YL - VL, 0.f, HalfH, CornerW, 1.f);
		Slice(X + XL - CornerW, Y + HalfH, CornerW, YL - VL, UL - CornerW, HalfH, CornerW, 1.f);
	}
	// The middle is one texel spread in both directions, and exists just when both edge pairs do.
	if (Wider && Taller)
		Slice(X + CornerW, Y + CornerH, XL - UL, YL - VL, CornerW, CornerH, 1.f, 1.f);
	// The far corners are placed back from the box's right and bottom ends, so they touch those
	// ends at any size.
	const FLOAT RightX = X + XL - CornerW, BottomY = Y + YL - CornerH;
	Slice(X, Y, CornerW, CornerH, 0.f, 0.f, CornerW, CornerH);
	Slice(RightX, Y, CornerW, CornerH, UL - CornerW, 0.f, CornerW, CornerH);
	Slice(X, BottomY, CornerW, CornerH, 0.f, VL - CornerH, CornerW, CornerH);
	Slice(RightX, BottomY, CornerW, CornerH, UL - CornerW, VL - CornerH, CornerW, CornerH);
}

void UCanvas::DrawTileTiledClip(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL)
{
	// Rounds to the nearest whole pixel, halves upwards: 10.5 becomes 11 and -0.5 becomes 0. This
	// comes before the cursor is set, so the cursor gets the rounded place too.
	X = std::floor(X + 0.5f);
	Y = std::floor(Y + 0.5f);
	XL = std::floor(XL + 0.5f);
	YL = std::floor(YL + 0.5f);
	SetCursorPosition(X, Y);
	if (Material && DrawStyle != 0)
		DrawTile(Material, DrawColourFloats(), FCanvasColour{}, 0, X, Y, XL, YL, U, V, UL, VL, Depth);
}

// Fits the whole material into the box with its proportions kept; Justification shares out the
// room left over.
void UCanvas::DrawTileJustified(UMaterial* Material, BYTE Justification, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL)
{
	if (!Material || DrawStyle == 0)
		return;
	const INT Width = Material->GetUSize(), Height = Material->GetVSize();
	// A box without room has no aspect to keep: nothing is drawn.
	if (Width <= 0 || Height <= 0 || !(XL > 0.f) || !(YL > 0.f))
		return;
	const FLOAT BoxAspect = YL / XL;
	const FLOAT MaterialAspect = (FLOAT)Height / (FLOAT)Width;
	// Free is the unused length along one axis: 1 puts half of it in front, 2 puts all of it
	// there, and other values none.
	auto Lead = [Justification](FLOAT Free) { return Justification == 1 ? Free * 0.5f : (Justification == 2 ? Free : 0.f); };
	FLOAT DrawX = X, DrawY = Y, DrawW = XL, DrawH = YL;
	if (BoxAspect < MaterialAspect)
	{
		// The box is flatter than the material, so the height fills it. A 200 x 100 box with a
		// square material gives a width of 200 * 0.5 / 1 = 100, and centring adds 50 to X.
		DrawW = XL * BoxAspect / MaterialAspect;
		DrawX = X + Lead(XL - DrawW);
	}
	else if (BoxAspect > MaterialAspect)
	{
		// The box is taller in proportion, so the width fills it: 100 x 200 with a square material
		// gives a height of 100. Equal proportions skip both branches and fill the box.
		DrawH = YL * MaterialAspect / BoxAspect;
		DrawY = Y + Lead(YL - DrawH);
	}
	DrawTile(Material, DrawColourFloats(), FCanvasColour{}, 0, DrawX, DrawY, DrawW, DrawH, 0.f, 0.f, (FLOAT)Width, (FLOAT)Height, Depth);
}
