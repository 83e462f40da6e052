#pragma once
#include "ui/font/PixmapFont.h"

class UTexture;

// The game's menu font: a pixmap font whose pages are engine textures
// ("MENU_0", "MENU_1", ... for a file Menu.mft), drawn glyph by glyph as
// alpha-blended tiles on the host viewport's canvas batcher through the
// menus' final blend (ui/host/MenuCanvas.h), as pictures are.
class FMenuFont : public OrvelPixmapFont
{
public:
	// Frees the texture array (the textures are the engine's).
	~FMenuFont() override;
	// Count characters from the pen at X, Y (design coordinates, y up)
	// through the renderer's current matrix. Line breaks and '|' are
	// skipped; a character without a glyph, or whose glyph names no page of
	// the font, or whose page has no texture, draws nothing and does not
	// advance. Nothing is drawn without a host viewport with a canvas
	// batcher, or without the final blend.
	void DrawText(const char16_t* Text, INT Count, INT X, INT Y, const OrvelTextDrawParams& Params, float SpaceExtra) override;
	// Finds each page's texture among the loaded ones, else loads it from
	// "t_interface_mb.hud"; a page found by neither stays null. 0 only when
	// the texture array cannot be allocated.
	INT LoadPages(const OrvelPath* Path, OrvelProject* Document) override;

	UTexture** PageTextures = nullptr;
};

// The characters drawn white whatever the text's colour (the glyph keeps
// its own colours; the alpha is still the text's).
bool IsMenuFontWhiteCharacter(char16_t Character);
