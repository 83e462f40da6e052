#pragma once
#include "core/base/Types.h"

class UMaterial;

// One glyph of a font: its start texel, its size in pixels and the page
// (texture) it lies on.
struct FCanvasGlyph
{
	INT StartU = 0, StartV = 0, USize = 0, VSize = 0;
	BYTE Page = 0;
};

// What the canvas batcher's text drawing reads of a font: its character
// remap, its glyph table and its pages. The font class answers it; this
// base is a font with no glyphs.
class FCanvasFont
{
public:
	virtual ~FCanvasFont() = default;
	// Whether the font remaps characters at all.
	virtual UBOOL HasRemap() { return 0; }
	// The remap's value for Char; false when it has no entry for it.
	virtual UBOOL Remap(BYTE Char, INT& Mapped)
	{
		(void)Char;
		(void)Mapped;
		return 0;
	}
	virtual INT GlyphCount() { return 0; }
	// Glyph Index (below GlyphCount).
	virtual FCanvasGlyph Glyph(INT Index)
	{
		(void)Index;
		return FCanvasGlyph{};
	}
	virtual INT PageCount() { return 0; }
	// Page Index (below PageCount), or null where the page is missing.
	virtual UMaterial* Page(INT Index)
	{
		(void)Index;
		return nullptr;
	}
};
