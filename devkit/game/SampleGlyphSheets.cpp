/*
 * Paints small symbols into five 64 x 64 alpha textures and gives the first to a level's info. For
 * each texel a sheet's function finds the cell that holds it, turns its place into symbol
 * coordinates and asks a shape test, answering 255 for opaque or 0 for clear. The level's setter
 * builds the sheets before it looks one up by name.
 */
#include "devkit/game/SampleGlyphSheets.h"
#include "devkit/render/TextureBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/render/Texture.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace
{
	constexpr INT SheetSize = 64;

	// A rectangle of a sheet and where a texel lies in it.
	struct FGlyphCell
	{
		INT U, V, UL, VL;
		// The far edges are excluded, so cells that touch do not overlap: with cells at V 0 and V
		// 12, each 12 high, row 12 belongs to the second alone.
		bool Holds(INT X, INT Y) const { return X >= U && X < U + UL && Y >= V && Y < V + VL; }
		// The texel's place from the cell's centre, -1 to 1 across the
		// height (the symbol is as wide as high).
		FLOAT SymbolX(INT X) const { return ((FLOAT)(X - U) + 0.5f - UL * 0.5f) / (VL * 0.5f); }
		// Y grows downwards, so -1 is the top. Both axes divide by half the height: a 32 x 12 cell
		// has Y within -0.92 to 0.92 but X within -2.58 to 2.58, which leaves a symbol centred
		// with blank sides.
		FLOAT SymbolY(INT Y) const { return ((FLOAT)(Y - V) + 0.5f - VL * 0.5f) / (VL * 0.5f); }
	};

	// The symbol of a key, on -1..1 squares: opaque or not.
	using FSymbol = std::function<bool(FLOAT, FLOAT)>;

	// A key: a one-texel outline with cut corners round the symbol, drawn
	// at 70 % of the cell's height.
	INT KeyCap(const FGlyphCell& Cell, INT X, INT Y, const FSymbol& Symbol)
	{
		const INT DX = X - Cell.U, DY = Y - Cell.V;
		const bool Edge = DX == 0 || DY == 0 || DX == Cell.UL - 1 || DY == Cell.VL - 1;
		const bool Corner = (DX == 0 || DX == Cell.UL - 1) && (DY == 0 || DY == Cell.VL - 1);
		if (Edge)
			return Corner ? 0 : 255;
		// Dividing by 0.7 shrinks the symbol. In a 12-high key, row 1 gives -0.75 / 0.7 = -1.07,
		// outside, and row 2 gives -0.83, inside, so a clear row separates symbol and outline.
		return Symbol(Cell.SymbolX(X) / 0.7f, Cell.SymbolY(Y) / 0.7f) ? 255 : 0;
	}

	bool Cross(FLOAT X, FLOAT Y) { return std::fabs(X) <= 1.f && std::fabs(Y) <= 1.f && std::fabs(std::fabs(X) - std::fabs(Y)) < 0.35f; }
	bool Square(FLOAT X, FLOAT Y)
	{
		const FLOAT M = std::fmax(std::fabs(X), std::fabs(Y));
		return M <= 1.f && M >= 0.7f;
	}
	bool Circle(FLOAT X, FLOAT Y)
	{
		const FLOAT R = std::sqrt(X * X + Y * Y);
		return R <= 1.f && R >= 0.65f;
	}
	// The half-width grows from 0 at Y = -1 to 1 at Y = 1, so the point is at the top.
	bool Triangle(FLOAT X, FLOAT Y) { return Y <= 1.f && Y >= -1.f && std::fabs(X) <= (Y + 1.f) * 0.5f; }

	UTexture* GlyphSheet(UObject* Outer, const TCHAR* Name, const std::function<INT(INT, INT)>& Shape)
	{
		UTexture* Texture = BuildP8Texture(
			Outer, Name, SheetSize, SheetSize, [&Shape](INT X, INT Y) { return (BYTE)Shape(X, Y); },
			[](INT i) { return ((DWORD)i << 24) | 0xFFFFFFu; });
		if (Texture)
			Texture->TextureFlags |= TEXF_Alpha;
		return Texture;
	}

	// Sheets A and B: the Circle and Triangle keys and the picture.
	INT FaceKeys(INT X, INT Y)
	{
		constexpr FGlyphCell CircleKey{0, 0, 32, 12}, TriangleKey{0, 12, 32, 12}, Picture{0, 32, 32, 32};
		if (CircleKey.Holds(X, Y))
			return KeyCap(CircleKey, X, Y, Circle);
		if (TriangleKey.Holds(X, Y))
			return KeyCap(TriangleKey, X, Y, Triangle);
		// The factor 1.6 ends the cross at 1 / 1.6 = 0.625, just inside the ring's inner radius of
		// 0.65.
		if (Picture.Holds(X, Y))
			return Circle(Picture.SymbolX(X), Picture.SymbolY(Y)) || Cross(Picture.SymbolX(X) * 1.6f, Picture.SymbolY(Y) * 1.6f) ? 255 : 0;
		return 0;
	}
} // namespace

bool BuildSampleGlyphSheets()
{
	UPackage* HUD = UObject::CreatePackage(UObject::CreatePackage(nullptr, "t_interface_mb"), "HUD");
	if (UObject::FindObjectByName(UTexture::GetClassObject(), HUD, "hud_glyphs_a"))
		return true;
	constexpr FGlyphCell Arrow{0, 0, 20, 18}, LeftKey{0, 0, 40, 20}, RightKey{0, 20, 40, 20}, SquareKey{0, 41, 47, 12}, CrossKey{0, 53, 47, 12};
	// The sheets are made in order, and the first that fails ends the chain with false.
	return GlyphSheet(HUD, "hud_glyphs_a", FaceKeys) && GlyphSheet(HUD, "hud_glyphs_b", FaceKeys) &&
		GlyphSheet(HUD, "hud_glyphs_c",
			[Arrow](INT X, INT Y) { return Arrow.Holds(X, Y) && Triangle(Arrow.SymbolX(X), Arrow.SymbolY(Y)) ? 255 : 0; }) &&
		GlyphSheet(HUD, "hud_glyphs_d",
			[LeftKey, RightKey](INT X, INT Y) {
				if (LeftKey.Holds(X, Y))
					return KeyCap(LeftKey, X, Y, [](FLOAT, FLOAT) { return false; });
				if (RightKey.Holds(X, Y))
					return KeyCap(RightKey, X, Y, [](FLOAT, FLOAT) { return false; });
				return 0;
			}) &&
		GlyphSheet(HUD, "hud_glyphs_e", [SquareKey, CrossKey](INT X, INT Y) {
			if (SquareKey.Holds(X, Y))
				return KeyCap(SquareKey, X, Y, Square);
			if (CrossKey.Holds(X, Y))
				return KeyCap(CrossKey, X, Y, Cross);
			return 0;
		});
}

bool SetSampleHintSheet(ALevelInfo* Info)
{
	if (!Info || !BuildSampleGlyphSheets())
		return false;
	UPackage* HUD = UObject::CreatePackage(UObject::CreatePackage(nullptr, "t_interface_mb"), "HUD");
	Info->HintGlyphTexture = (UTexture*)UObject::FindObjectByName(UTexture::GetClassObject(), HUD, "hud_glyphs_a");
	return Info->HintGlyphTexture != nullptr;
}
