#pragma once
// The checks the menu font fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is a u32 length L (little-
// endian), L bytes of a ".MFT" font file and then a TGA file served for
// every page file the font names (an input shorter than its length is all
// font file). The font is loaded twice: by the runtime's own page loader
// (its TGA pages) and through the resource cache as the game's menu font
// (its page textures found among the loaded ones). A refused file leaves
// no font in the cache; an accepted one measures every character from its
// tables and draws a run of them into the recording batcher.
#include "tests/support/MenuCanvasFixture.h"
#include "tests/support/MenuMemoryFiles.h"
#include "ui/document/ResourceCache.h"
#include "ui/host/MenuFont.h"
#include "ui/host/MenuPath.h"
#include "ui/host/MenuRuntime.h"

#include <cstring>
#include <vector>

// The runtime's own pixmap font, drawing nothing.
class FMenuFontFuzzPixmap : public OrvelPixmapFont
{
public:
	void DrawText(const char16_t*, INT, INT, INT, const OrvelTextDrawParams&, float) override {}
};

// Null when every check of a font holds.
inline const char* CheckMenuFontFuzzFont(const OrvelPixmapFont& Font)
{
	if (Font.GlyphCount && !Font.Glyphs)
		return "a glyph count without a table";
	if (Font.PagePixels)
		return "page pixels kept after the load";
	if (Font.PageCount == 0 || !Font.PageWidths || !Font.PageHeights)
		return "an accepted font without pages";
	for (INT Page = 0; Page < Font.PageCount; Page++)
		if (Font.PageWidths[Page] > ORVEL_FONT_MAX_PAGE_SIZE || Font.PageHeights[Page] > ORVEL_FONT_MAX_PAGE_SIZE)
			return "a page larger than the format allows";
	for (INT Character = 0; Character < 0x10000; Character++)
	{
		const OrvelGlyph* Glyph = Font.FindPageGlyph((char16_t)Character);
		if (Glyph && (Glyph < Font.Glyphs || Glyph >= Font.Glyphs + Font.GlyphCount))
			return "a glyph outside the table";
		if (Font.GetCharWidth((char16_t)Character) > 255)
			return "an advance wider than a byte";
	}
	return nullptr;
}

// Null when every check holds, else what broke. Engine is the viewport,
// canvas and recording batcher the drawing goes to.
inline const char* RunMenuFontFuzzInput(FUiCanvas& Engine, const uint8_t* Bytes, size_t Size)
{
	uint32_t Length = (uint32_t)Size;
	if (Size >= 4)
	{
		std::memcpy(&Length, Bytes, 4);
		Bytes += 4;
		Size -= 4;
	}
	const size_t FontSize = Length < Size ? Length : Size;
	FUiMemoryRuntime Host;
	Host.Runtime->SetHostContext(Engine.Viewport);
	Host.Files->Files["MENU\\Fuzz.mft"] = std::vector<BYTE>(Bytes, Bytes + FontSize);
	Host.Files->HasFallback = FontSize < Size;
	Host.Files->Fallback.assign(Bytes + FontSize, Bytes + Size);

	const char* Fault = nullptr;
	{
		FMenuFontFuzzPixmap Own;
		FMenuPath Path("MENU\\Fuzz.mft");
		if (Own.Load(&Path, "Fuzz", nullptr))
			Fault = CheckMenuFontFuzzFont(Own);
	}
	OrvelResourceCache* Cache = GetResourceCache();
	Cache->SetBaseFolder("MENU\\Menu.mft");
	OrvelFont* Font = Cache->Acquire("Fuzz", "Fuzz.mft", ORVEL_FONT_PIXMAP, nullptr);
	if (!Font && Cache->GetEntryCount() != 0)
		Fault = Fault ? Fault : "a refused font stays in the cache";
	if (Font && !Fault)
	{
		FMenuFont& Menu = static_cast<FMenuFont&>(*Font);
		Fault = CheckMenuFontFuzzFont(Menu);
		if (!Fault && !Menu.PagePaths.empty() && !Menu.PageTextures)
			Fault = "a menu font of pages in files without its texture array";
		// A run of characters drawn: the first 512 and a spread beyond.
		std::vector<char16_t> Text;
		for (INT Character = 0; Character < 0x10000; Character += Character < 512 ? 1 : 97)
			Text.push_back((char16_t)Character);
		OrvelTextDrawParams Params;
		Params.Scale = 1.5f;
		Font->DrawText(Text.data(), (INT)Text.size(), 10, 100, Params, 1.f);
		if (!Fault && Engine.Tiles().size() > Text.size())
			Fault = "more tiles than characters";
		Font->Release();
	}
	Engine.Recorder.Reset();
	return Fault;
}
