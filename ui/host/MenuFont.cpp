/*
 * Draws menu text as textured tiles and finds the textures the glyphs sit on. LoadPages fills
 * PageTextures with one slot per page, and DrawText indexes that array with the page number it
 * takes from each glyph, so before loading no glyph is drawn. A glyph's box is built around the
 * pen, with y turned to run downwards, then put through the renderer's matrix and queued on the
 * canvas batcher.
 */
#include "ui/host/MenuFont.h"
#include "ui/base/DrawContext.h"
#include "ui/base/Renderer.h"
#include "ui/base/Saturate.h"
#include "ui/document/Path.h"
#include "ui/host/MenuCanvas.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/Texture.h"

#include <cstring>
#include <string>

namespace
{
	constexpr char16_t WhiteCharacters[] = {162, 163, 164, 170, 172, 173, 182, 185, 186, 188, 189, 9508, 9516, 9524, 9532, 9552, 9553};
	// The menus' design height when no draw context is there.
	constexpr INT DefaultDesignHeight = 480;
}

bool IsMenuFontWhiteCharacter(char16_t Character)
{
	for (char16_t White : WhiteCharacters)
		if (Character == White)
			return true;
	return false;
}

FMenuFont::~FMenuFont()
{
	OrvelFree(PageTextures);
	PageTextures = nullptr;
}

INT FMenuFont::LoadPages(const OrvelPath* Path, OrvelProject*)
{
	// A second call keeps the array of the first and answers success, whatever its Path.
	if (PageTextures)
		return 1;
	// A font without pages still asks for one slot, so its array is not null and the call does not
	// look like a failed allocation.
	PageTextures = (UTexture**)OrvelMalloc((PageCount ? PageCount : 1) * sizeof(UTexture*));
	if (!PageTextures)
		return 0;
	std::memset(PageTextures, 0, (PageCount ? PageCount : 1) * sizeof(UTexture*));
	// For Menu.mft the base is MENU: page 0 is sought as MENU_0, then loaded as hud.MENU_0.
	const OrvelString Base = MenuTextureName(OrvelPathText(Path), {".MFT"});
	for (INT Page = 0; Page < PageCount; Page++)
	{
		const OrvelString Name = Base + "_" + std::to_string(Page).c_str();
		UTexture* Texture = FindMenuTexture(Name);
		PageTextures[Page] = Texture ? Texture : LoadMenuTexture("t_interface_mb", OrvelString("hud.") + Name);
	}
	return 1;
}

void FMenuFont::DrawText(const char16_t* Text, INT Count, INT X, INT Y, const OrvelTextDrawParams& Params, float SpaceExtra)
{
	FCanvasUtil* Batcher = GetMenuCanvasBatcher();
	UFinalBlend* Blend = GetMenuFinalBlend();
	if (!Batcher || !Blend || !Text || !Glyphs)
		return;
	static const float Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	float* Matrix = nullptr;
	if (OrvelRenderer* Renderer = GetRenderer())
		Renderer->GetMatrix(&Matrix);
	const float* M = Matrix ? Matrix : Identity;
	const OrvelDrawContext* Context = GetDrawContext();
	const float Scale = Params.Scale;
	float PenX = (float)X;
	// Turns y over: at a design height of 480, a Y of 100 becomes 380 from the top.
	const float PenY = (float)((Context ? Context->DesignHeight : DefaultDesignHeight) - Y);
	// Red, green, blue, alpha from the lowest byte, as the batcher reads
	// them; the style's word is ARGB.
	const DWORD A = Params.Colour >> 24, R = (Params.Colour >> 16) & 0xFF, G = (Params.Colour >> 8) & 0xFF, B = Params.Colour & 0xFF;
	// Red and blue change places: a style colour of 0x80FF2010 becomes 0x801020FF here, and its
	// white form 0x80FFFFFF.
	const DWORD Coloured = R | (G << 8) | (B << 16) | (A << 24);
	const DWORD White = 0x00FFFFFFu | (A << 24);
	for (INT Index = 0; Index < Count; Index++)
	{
		const char16_t Character = Text[Index];
		if (Character == 13 || Character == 10 || Character == '|')
			continue;
		const OrvelGlyph* Glyph = FindPageGlyph(Character);
		if (!Glyph)
			continue;
		const INT Page = OrvelToS32(Glyph->U0);
		// Handled before the texture is looked at, so a space moves the pen even on a page without
		// one. SpaceExtra goes to spaces alone, and is not scaled.
		if (Character == ' ')
		{
			PenX += Scale * Glyph->Advance + SpaceExtra + Params.Tracking;
			continue;
		}
		const float Left = PenX + Scale * Glyph->XOffset, Right = PenX + Scale * (Glyph->XOffset + Glyph->Width);
		// YOffset rises from the pen line. With PenY 380, scale 1, YOffset 12 and Height 16 the
		// tile runs from 368 down to 384.
		const float Top = PenY - Scale * Glyph->YOffset, Bottom = PenY - Scale * (Glyph->YOffset - Glyph->Height);
		// Two opposite corners are transformed and the tile is spanned between them, so the matrix
		// can move and scale a glyph but not turn it.
		const float X1 = Left * M[0] + Top * M[4] + M[12], Y1 = Left * M[1] + Top * M[5] + M[13];
		const float X2 = Right * M[0] + Bottom * M[4] + M[12], Y2 = Right * M[1] + Bottom * M[5] + M[13];
		const float W = PageWidths ? PageWidths[Page] : 0.f, H = PageHeights ? PageHeights[Page] : 0.f;
		UTexture* Texture = PageTextures ? PageTextures[Page] : nullptr;
		if (!Texture)
			continue;
		// Set again for each glyph, since neighbouring characters may lie on different pages.
		PrepareMenuBlend(*Batcher, *Blend, MENU_ALPHA_BLENDING, Texture);
		Batcher->DrawTile(Blend, IsMenuFontWhiteCharacter(Character) ? White : Coloured, 1, X1, Y1, X2, Y2, Glyph->U0 * W,
			Glyph->V0 * H, Glyph->U1 * W, Glyph->V1 * H);
		PenX += Scale * Glyph->Advance + Params.Tracking;
	}
}
