// The two glyph tables of texts with buttons: which sheet, texel
// rectangle, tile size, colour and turn each button and icon glyph is
// drawn with.
#include "game/hud/GlyphTables.h"
#include "engine/framework/Canvas.h"
#include "engine/render/Texture.h"
#include "game/hud/WargameHUD.h"

#include <cstring>
#include <cmath>

namespace
{
	// Where a glyph's picture comes from.
	enum EGlyphSheet : BYTE
	{
		// Has no texture, so DrawGlyphTile returns before drawing.
		SHEET_None,
		SHEET_A,
		SHEET_B,
		SHEET_C,
		SHEET_D,
		SHEET_E,
		SHEET_Atlas,
		SHEET_Plain,
	};
	// How its tile is sized: by both HUD scales (screen), by the vertical
	// one across as well (square), or by the glyph scales alone (plain).
	enum EGlyphTile : BYTE
	{
		TILE_Screen,
		TILE_Square,
		TILE_Plain,
	};
	// The texel rectangle: fixed, the record's place with a fixed size, or
	// the record's place and size.
	enum EGlyphRect : BYTE
	{
		RECT_Fixed,
		RECT_RecordPlace,
		RECT_Record,
	};

	struct FGlyphDraw
	{
		EGlyphSheet Sheet;
		EGlyphRect Rect;
		// Zeros in the table stand where Rect takes the value from the glyph record instead.
		INT U, V, UL, VL;
		EGlyphTile Tile;
		// A colour of its own (0..255 each) unless GivenColour.
		bool GivenColour;
		// Not read while GivenColour is set.
		BYTE R, G, B, A;
		// Turned by Yaw about the tile's centre.
		bool Rotated;
		// In rotation units, 65536 a turn; read only when Rotated is set.
		INT Yaw;
	};

	// Fills a place in a table whose position is the glyph's index; leaving an entry out would
	// shift the glyphs after it.
	constexpr FGlyphDraw NoGlyph = {SHEET_None, RECT_Fixed, 0, 0, 0, 0, TILE_Plain, true, 0, 0, 0, 0, false, 0};
	// One 20 x 18 picture, placed by the glyph record, serves several directions by its turn
	// alone.
	constexpr FGlyphDraw RotatedC(INT Yaw, EGlyphTile Tile)
	{
		return {SHEET_C, RECT_RecordPlace, 0, 0, 20, 18, Tile, true, 0, 0, 0, 0, true, Yaw};
	}
	// Drawn in the fixed colour given here, fully opaque, whatever the line's colour is.
	constexpr FGlyphDraw PlainSheet(INT U, INT V, INT UL, INT VL, BYTE R, BYTE G, BYTE B)
	{
		return {SHEET_Plain, RECT_Fixed, U, V, UL, VL, TILE_Plain, false, R, G, B, 255, false, 0};
	}

	// Button glyphs 0 to 23; 12, 14, 16, 18 and those from 24 on take room
	// and draw nothing.
	constexpr FGlyphDraw ButtonDraws[] = {
		{SHEET_E, RECT_Fixed, 0, 53, 47, 12, TILE_Screen, true, 0, 0, 0, 0, false, 0},
		{SHEET_A, RECT_Record, 0, 0, 0, 0, TILE_Screen, true, 0, 0, 0, 0, false, 0},
		{SHEET_E, RECT_Fixed, 0, 41, 47, 12, TILE_Screen, true, 0, 0, 0, 0, false, 0},
		{SHEET_A, RECT_Record, 0, 0, 0, 0, TILE_Screen, true, 0, 0, 0, 0, false, 0},
		{SHEET_E, RECT_RecordPlace, 0, 0, 20, 20, TILE_Plain, true, 0, 0, 0, 0, false, 0},
		{SHEET_E, RECT_RecordPlace, 0, 0, 20, 20, TILE_Plain, true, 0, 0, 0, 0, false, 0},
		{SHEET_E, RECT_RecordPlace, 0, 0, 19, 20, TILE_Plain, true, 0, 0, 0, 0, false, 0},
		{SHEET_E, RECT_RecordPlace, 0, 0, 20, 20, TILE_Plain, true, 0, 0, 0, 0, false, 0},
		{SHEET_D, RECT_Fixed, 0, 20, 40, 20, TILE_Square, true, 0, 0, 0, 0, false, 0},
		{SHEET_D, RECT_Fixed, 0, 0, 40, 20, TILE_Square, true, 0, 0, 0, 0, false, 0},
		{SHEET_Atlas, RECT_Fixed, 66, 106, 19, 20, TILE_Square, true, 0, 0, 0, 0, false, 0},
		RotatedC(32768, TILE_Square),
		NoGlyph,
		RotatedC(49152, TILE_Square),
		NoGlyph,
		RotatedC(0, TILE_Square),
		NoGlyph,
		RotatedC(65536 + 16384, TILE_Plain),
		NoGlyph,
		PlainSheet(110, 40, 18, 17, 255, 255, 255),
		PlainSheet(110, 40, 18, 17, 255, 0, 0),
		PlainSheet(110, 40, 18, 17, 255, 215, 74),
		PlainSheet(66, 49, 13, 15, 255, 255, 255),
		PlainSheet(110, 21, 18, 17, 255, 255, 255),
	};
	// Taken from the table itself, so an entry added at the end is drawn without changing the
	// bounds check in DrawButtonGlyph.
	constexpr INT ButtonDrawCount = (INT)(sizeof(ButtonDraws) / sizeof(ButtonDraws[0]));
	// The glyph that keeps a plain tile with the vertical HUD scale at 1.
	constexpr INT UnitScaleGlyph = 17;

	constexpr FGlyphDraw AtlasIcon(INT U, INT V, INT UL, INT VL, BYTE R, BYTE G, BYTE B)
	{
		return {SHEET_Atlas, RECT_Fixed, U, V, UL, VL, TILE_Screen, false, R, G, B, 255, false, 0};
	}
	// Shared by icons 2 and 7, which differ only through the place and size in their records.
	constexpr FGlyphDraw SheetBIcon = {SHEET_B, RECT_Record, 0, 0, 0, 0, TILE_Screen, true, 0, 0, 0, 0, false, 0};
	// Icon glyphs 1 to 7 (0 is never drawn), and icon 3's second form.
	constexpr FGlyphDraw IconDraws[] = {
		NoGlyph,
		AtlasIcon(110, 110, 15, 17, 63, 108, 0),
		SheetBIcon,
		AtlasIcon(90, 110, 17, 18, 107, 144, 28),
		AtlasIcon(68, 93, 13, 8, 174, 197, 21),
		AtlasIcon(107, 88, 19, 20, 161, 8, 6),
		AtlasIcon(107, 88, 19, 20, 41, 41, 41),
		SheetBIcon,
	};
	constexpr INT IconDrawCount = (INT)(sizeof(IconDraws) / sizeof(IconDraws[0]));
	constexpr INT CompassIcon = 3;
	constexpr FGlyphDraw CompassIconSecond = AtlasIcon(80, 50, 13, 13, 20, 209, 11);

	// Searched for within a single line of the wrapped text, so a phrase split over two lines is
	// not found, and a change to the hint's wording must be repeated here for icon 3 to keep its
	// second form.
	const TCHAR* const CompassPhrases[] = {"inside the compass", "se trouve maintenant au centre", "centro della bussola per ricordarti",
		"wird jetzt auf Ihrem Kompass angezeigt", "se ha situado en el centro"};

	// Reads the HUD's texture at the time of drawing, so a sheet assigned later is picked up
	// without touching the tables.
	UTexture* SheetOf(const AWargameHUD* HUD, EGlyphSheet Sheet)
	{
		switch (Sheet)
		{
		case SHEET_A: return HUD->GlyphTextureA;
		case SHEET_B: return HUD->GlyphTextureB;
		case SHEET_C: return HUD->GlyphTextureC;
		case SHEET_D: return HUD->GlyphTextureD;
		case SHEET_E: return HUD->GlyphTextureE;
		case SHEET_Atlas: return HUD->HUDAtlas;
		case SHEET_Plain: return HUD->PlainTexture;
		default: return nullptr;
		}
	}

	// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
	FLOAT Round(FLOAT Value) { return std::floor(Value + 0.5f); }

	// One glyph's tile at (X, Y) of TileW x TileH.
	void DrawGlyphTile(const AWargameHUD* HUD, UCanvas* Canvas, const FGlyphDraw& Draw, const FHUDGlyph& Glyph, FLOAT X, FLOAT Y, FLOAT TileW,
		FLOAT TileH, const FCanvasColour& Given)
	{
		// Without a sheet nothing is drawn, but the glyph keeps its room, since the caller adds
		// the advance by itself.
		UTexture* Sheet = SheetOf(HUD, Draw.Sheet);
		if (!Sheet)
			return;
		FLOAT U = (FLOAT)Draw.U, V = (FLOAT)Draw.V, UL = (FLOAT)Draw.UL, VL = (FLOAT)Draw.VL;
		if (Draw.Rect != RECT_Fixed)
		{
			// Both record forms take the place from the glyph; only RECT_Record, below, replaces
			// the size as well.
			U = (FLOAT)Glyph.U;
			V = (FLOAT)Glyph.V;
		}
		if (Draw.Rect == RECT_Record)
		{
			UL = (FLOAT)Glyph.Width;
			VL = (FLOAT)Glyph.Height;
		}
		FCanvasColour Colour = Given;
		if (!Draw.GivenColour)
			Colour = {Draw.R / 255.f, Draw.G / 255.f, Draw.B / 255.f, Draw.A / 255.f};
		const FCanvasColour Fog;
		// The turning centre is worked out from the rounded corner, so a turned tile covers the
		// same centre as an unturned one would.
		const FLOAT TileX = Round(X), TileY = Round(Y);
		if (Draw.Rotated)
			Canvas->DrawTileRotated(Sheet, Colour, Fog, FRotator(0, Draw.Yaw, 0), TileX, TileY, TileW, TileH, U, V, UL, VL, 0.f, TileX + TileW / 2.f,
				TileY + TileH / 2.f);
		else
			Canvas->DrawTile(Sheet, Colour, Fog, 0, TileX, TileY, TileW, TileH, U, V, UL, VL, 0.f);
	}
} // namespace

// Measuring, wrapping and drawing all go through this, so they agree on which codes take room. The
// pointers returned lead into the HUD's glyph arrays and hold only as long as those arrays are
// unchanged.
FGlyphCode ClassifyGlyphCode(const AWargameHUD* HUD, TCHAR CodeByte)
{
	FGlyphCode Code;
	// Bytes from 128 on become negative and so name nothing: 200 is read as -56.
	const INT C = (SBYTE)CodeByte;
	// Code 13 is button 3. Code 80 belongs to neither range, and a button code past the end of
	// ButtonGlyphs fails the icon test as well.
	if (C >= 10 && C < 80 && C - 10 < HUD->ButtonGlyphs.Num)
	{
		Code.Index = C - 10;
		Code.Button = &HUD->ButtonGlyphs[Code.Index];
	}
	else if (C > 80 && C - 80 < HUD->IconGlyphs.Num)
	{
		Code.Index = C - 80;
		Code.Icon = &HUD->IconGlyphs[Code.Index];
	}
	// Still -1 with null pointers when neither matched, as for the justification codes 1 to 3.
	return Code;
}

void ButtonGlyphSize(INT Index, const FHUDGlyph& Glyph, INT& Width, INT& Height)
{
	if (Index == 10)
	{
		// Multiplied before the whole-number division: a width of 15 gives 285 / 10 = 28, while
		// dividing first would give 19.
		Width = Glyph.Width * 19 / 10;
		Height = Glyph.Height * 20 / 11;
	}
	else if ((Index >= 4 && Index <= 9) || Index == 11 || Index == 13 || Index == 15 || Index == 17)
	{
		// The fraction is dropped: 15 becomes 22.
		Width = (INT)(1.5f * Glyph.Width);
		Height = (INT)(1.5f * Glyph.Height);
	}
	else
	{
		Width = Glyph.Width;
		Height = Glyph.Height;
	}
}

// Width and Height are those of ButtonGlyphSize, not the record's; the scales are applied here and
// each side is rounded to whole pixels.
void DrawButtonGlyph(AWargameHUD* HUD, UCanvas* Canvas, INT Index, const FHUDGlyph& Glyph, INT Width, INT Height, FLOAT X, FLOAT Y,
	const FCanvasColour& Given)
{
	if (Index < 0 || Index >= ButtonDrawCount)
		return;
	const FGlyphDraw& Draw = ButtonDraws[Index];
	// The HUD's own scale is changed for the length of the call and put back on the last line, so
	// a return added in between would leave it changed.
	const FLOAT SavedScaleY = HUD->HUDScaleY;
	if (Index == UnitScaleGlyph)
		HUD->HUDScaleY = 1.f;
	const FLOAT ScaleX = HUD->ButtonGlyphScaleX, ScaleY = HUD->ButtonGlyphScaleY;
	FLOAT TileW = Round(Width * ScaleX), TileH = Round(Height * ScaleY);
	if (Draw.Tile == TILE_Screen)
	{
		TileW = Round(Width * ScaleX * HUD->HUDScaleX);
		TileH = Round(Height * ScaleY * HUD->HUDScaleY);
	}
	else if (Draw.Tile == TILE_Square)
	{
		// Using the vertical scale across keeps the picture's proportions: with HUD scales 1.5 and
		// 1.25 and glyph scales of 1, a width of 20 becomes 25 here and 30 as a screen tile.
		TileW = Round(Width * ScaleX * HUD->HUDScaleY);
		TileH = Round(Height * ScaleY * HUD->HUDScaleY);
	}
	DrawGlyphTile(HUD, Canvas, Draw, Glyph, X, Y, TileW, TileH, Given);
	HUD->HUDScaleY = SavedScaleY;
}

void DrawIconGlyph(AWargameHUD* HUD, UCanvas* Canvas, INT Index, const FHUDGlyph& Glyph, FLOAT X, FLOAT Y, const FCanvasColour& Given,
	const TCHAR* Line)
{
	// Place 0 of the table is a filler, and ClassifyGlyphCode gives icons from 1 up.
	if (Index < 1 || Index >= IconDrawCount)
		return;
	// The phrases are searched for icon 3 alone, as the index is tested first.
	const FGlyphDraw& Draw = Index == CompassIcon && HoldsCompassPhrase(Line) ? CompassIconSecond : IconDraws[Index];
	// Icons are sized by both HUD scales whatever the Tile field of their entry says.
	const FLOAT TileW = Round(Glyph.Width * HUD->IconGlyphScaleX * HUD->HUDScaleX);
	const FLOAT TileH = Round(Glyph.Height * HUD->IconGlyphScaleY * HUD->HUDScaleY);
	DrawGlyphTile(HUD, Canvas, Draw, Glyph, X, Y, TileW, TileH, Given);
}

bool HoldsCompassPhrase(const TCHAR* Line)
{
	for (const TCHAR* Phrase : CompassPhrases)
		if (strcasestr(Line, Phrase))
			return true;
	return false;
}
