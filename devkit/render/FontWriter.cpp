/*
 * Packs glyph cells into a page texture and builds the font that points at them. BuildBitmapFont
 * places every cell before it creates an object, so a font that does not fit leaves nothing
 * behind; the painting and the character table then both use the same placed positions.
 */
#include "devkit/render/FontWriter.h"
#include "devkit/render/TinyGlyphs.h"
#include "engine/render/Texture.h"

#include <string>

FBitmapFontSpec FixedCellFontSpec(BYTE First, BYTE Last, INT Width, INT Height, INT PageSize)
{
	FBitmapFontSpec Spec;
	Spec.PageSize = PageSize;
	// The counter is wider than a BYTE so that the loop ends when Last is 255.
	for (INT C = First; C <= Last; C++)
		Spec.Glyphs.push_back(FFontGlyphSize{(BYTE)C, Width, Height});
	return Spec;
}

UFont* BuildBitmapFont(UObject* Outer, const TCHAR* Name, const FBitmapFontSpec& Spec)
{
	const INT Side = Spec.PageSize;
	// Place the cells first: a font whose cells do not fit is not made.
	struct FPlaced
	{
		FFontGlyphSize Glyph;
		INT U, V;
	};
	std::vector<FPlaced> Placed;
	INT U = 0, V = 0, RowHeight = 0, HighestCode = -1;
	for (const FFontGlyphSize& G : Spec.Glyphs)
	{
		if (G.Width > Side || G.Height > Side || G.Width < 0 || G.Height < 0)
			return nullptr;
		// A new row starts below the tallest cell of the row before. With 10-texel cells on a page
		// of 128, twelve fit and the thirteenth (120 + 10 > 128) moves down.
		if (U + G.Width > Side)
		{
			U = 0;
			V += RowHeight;
			RowHeight = 0;
		}
		if (V + G.Height > Side)
			return nullptr;
		Placed.push_back(FPlaced{G, U, V});
		U += G.Width;
		RowHeight = G.Height > RowHeight ? G.Height : RowHeight;
		HighestCode = G.Char > HighestCode ? G.Char : HighestCode;
	}

	const std::string PageName = std::string(Name) + "_PageA";
	UTexture* Page = ConstructObject<UTexture>(UTexture::GetClassObject(), Outer, FName(PageName.c_str(), FNAME_Add), OF_Importable);
	Page->Format = TF_RGBA8;
	Page->Init(Side, Side);
	BYTE* Texels = Page->Mips[0].DataArray.GetData();
	for (const FPlaced& P : Placed)
		for (INT y = 0; y < P.Glyph.Height; y++)
			for (INT x = 0; x < P.Glyph.Width; x++)
			{
				// The character's letter shape; a cell too small for one
				// is framed and striped by its code's bits.
				const bool Shaped = TinyGlyphFits(P.Glyph.Width, P.Glyph.Height);
				const bool Edge = x == 0 || y == 0 || x == P.Glyph.Width - 1 || y == P.Glyph.Height - 1;
				// For a striped cell, bit y % 8 of the code lights row y: code 65 has bits 0 and 6
				// set, so inside the frame rows 6 and 8 are lit.
				const bool Lit = Shaped ? TinyGlyphCellPixel(P.Glyph.Char, x, y, P.Glyph.Width, P.Glyph.Height)
										: Edge || ((P.Glyph.Char >> (y % 8)) & 1) != 0;
				BYTE* T = Texels + ((size_t)(P.V + y) * Side + (P.U + x)) * 4;
				T[0] = T[1] = T[2] = Lit ? 255 : 0;
				T[3] = Lit ? 255 : 0;
			}

	UFont* Font = ConstructObject<UFont>(UFont::GetClassObject(), Outer, FName(Name, FNAME_Add), OF_Importable);
	Font->Textures.AddItem(Page);
	// With no glyphs HighestCode is still -1 and the table gets no entries.
	Font->Characters.AddZeroed(HighestCode + 1);
	// If a code is listed twice, both cells are painted but the later one stays in the table.
	for (const FPlaced& P : Placed)
	{
		FFontCharacter& Cell = Font->Characters[P.Glyph.Char];
		Cell.StartU = P.U;
		Cell.StartV = P.V;
		Cell.USize = P.Glyph.Width;
		Cell.VSize = P.Glyph.Height;
		Cell.TextureIndex = 0;
	}
	Font->Kerning = Spec.Kerning;
	Font->IsRemapped = Spec.Remapped ? 1 : 0;
	for (const auto& Entry : Spec.Remap)
		Font->CharRemap.Set(Entry.first, Entry.second);
	return Font;
}
