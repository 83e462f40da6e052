#pragma once
#include "engine/render/Font.h"

#include <utility>
#include <vector>

// Bitmap fonts for tests and the sample data: glyph cells packed left to
// right in rows on one square RGBA8 page, each cell holding its
// character's letter shape (devkit/render/TinyGlyphs.h) in opaque white; a
// cell too small for the shape is framed and striped by its code.
struct FFontGlyphSize
{
	BYTE Char = 0;
	INT Width = 0;
	INT Height = 0;
};

struct FBitmapFontSpec
{
	// The page's side in texels (a power of two).
	INT PageSize = 64;
	// Cells in packing order; the cell table runs to the highest code,
	// codes not listed having empty cells.
	std::vector<FFontGlyphSize> Glyphs;
	INT Kerning = 0;
	// Remap entries (character code, glyph index), used when Remapped.
	bool Remapped = false;
	std::vector<std::pair<_WORD, _WORD>> Remap;
};

// Every code from First to Last as a cell Width x Height.
FBitmapFontSpec FixedCellFontSpec(BYTE First, BYTE Last, INT Width, INT Height, INT PageSize = 128);

// A font named Name in Outer with its page texture ("<Name>_PageA") beside
// it; null when a cell does not fit the page.
UFont* BuildBitmapFont(UObject* Outer, const TCHAR* Name, const FBitmapFontSpec& Spec);
