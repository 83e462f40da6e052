#pragma once
#include "core/base/Types.h"

class AWargameHUD;
class UCanvas;
struct FCanvasColour;
struct FHUDGlyph;

// What the byte after a glyph code's lead byte names, its code byte taken
// as a signed byte: a button glyph (10 to 79, index code - 10 within
// ButtonGlyphs), an icon glyph (81 to 127, index code - 80 within
// IconGlyphs), or neither (no room, nothing drawn).
struct FGlyphCode
{
	INT Index = -1;
	const FHUDGlyph* Button = nullptr;
	const FHUDGlyph* Icon = nullptr;
};
FGlyphCode ClassifyGlyphCode(const AWargameHUD* HUD, TCHAR CodeByte);

// A button glyph's size as it advances: 19/10 and 20/11 of its record for
// glyph 10, 1.5 times for glyphs 4 to 9, 11, 13, 15 and 17, its record's
// size for the others.
void ButtonGlyphSize(INT Index, const FHUDGlyph& Glyph, INT& Width, INT& Height);

// Button glyph Index (of size Width x Height) drawn at (X, Y) from its
// sheet, texel rectangle, tile size, colour and turn in the button glyph
// table; glyphs without an entry draw nothing. Given is the line's colour.
void DrawButtonGlyph(AWargameHUD* HUD, UCanvas* Canvas, INT Index, const FHUDGlyph& Glyph, INT Width, INT Height, FLOAT X, FLOAT Y,
	const FCanvasColour& Given);
// Icon glyph Index drawn at (X, Y) by the icon glyph table (1 to 7; icon
// 3's second form when Line holds one of the compass phrases, in any
// letter case).
void DrawIconGlyph(AWargameHUD* HUD, UCanvas* Canvas, INT Index, const FHUDGlyph& Glyph, FLOAT X, FLOAT Y, const FCanvasColour& Given,
	const TCHAR* Line);
// Whether Line holds one of the five compass phrases (of the compass hint
// in its five languages), in any letter case.
bool HoldsCompassPhrase(const TCHAR* Line);
