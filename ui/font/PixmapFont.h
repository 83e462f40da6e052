#pragma once
#include "ui/font/GlyphFont.h"

class OrvelFileStream;
class OrvelInputStream;

// Page formats of a font file, by their names.
enum EOrvelPageFormat
{
	ORVEL_PAGE_TGA = 0,
	ORVEL_PAGE_TGA32 = 1,
	ORVEL_PAGE_DXT3 = 2
};

// The ".MFT" font file's layout versions the parser reads, and the widest
// page it takes.
constexpr INT ORVEL_FONT_OLDEST_VERSION = 110;
constexpr INT ORVEL_FONT_NEWEST_VERSION = 144;
constexpr INT ORVEL_FONT_MAX_PAGE_SIZE = 1024;

// A bitmap font loaded from a ".MFT" file: its glyphs and map, and its
// pages (files beside the font from version 130 on, pixels inside the
// file before). The page pixels live only while Load runs: the pages are
// read into them (LoadPages) and FinishLoad makes what the font draws
// with. The file is outside bytes: every count and length it holds is
// checked against the bytes left before anything is allocated, and a
// refusal is told through the report hook (ui/base/Report.h) with the
// file's path and the byte it was found at. Drawing is the host's.
class OrvelPixmapFont : public OrvelGlyphFont
{
public:
	OrvelPixmapFont() = default;
	// Frees the page pixels, the size arrays and the page paths.
	~OrvelPixmapFont() override;

	// 1 when the font is loaded from the file at Path, else 0 (the caller
	// drops the font).
	INT Load(const OrvelPath* Path, const char* InName, OrvelProject* Document) override;
	// The character's glyph when it lies on one of the font's pages (the
	// integer part of its U0, saturated), else null.
	const OrvelGlyph* FindPageGlyph(char16_t Character) const;
	INT GetCharWidth(char16_t Character) const override;
	INT GetTextWidth(const char16_t* Text) const override;
	INT IsScalable() const override { return 1; }
	INT GetType() const override { return ORVEL_FONT_PIXMAP; }
	void Accept(OrvelVisitor& Visitor) override;
	// The runtime's own page loader: "TGA" and "TGA32" page files,
	// uncompressed true colour or grey, 8 or 32 bits, either row order.
	INT LoadPages(const OrvelPath* Path, OrvelProject* Document) override;

	// Parses the font file on an open stream; 1 or 0, Version the version
	// read (0 before it is read).
	INT ParseFontFile(OrvelFileStream& Stream, const OrvelPath* Path, INT& Version);
	// Frees the page pixels and their array.
	void FreePagePixels();

	// An EOrvelPageFormat, -1 for a name that is none of them.
	INT PageFormat = ORVEL_PAGE_TGA32;
	OrvelVector<OrvelPath*> PagePaths;
	_WORD* PageWidths = nullptr;
	_WORD* PageHeights = nullptr;
	BYTE PageCount = 0;
	BYTE** PagePixels = nullptr;
	// Page pixels hold R, G, B, A bytes rather than one byte of alpha.
	BYTE Pages32 = 0;
};

// A page's file name for the layouts 130 to 143: "<font name> <index>."
// and "tga" (TGA, TGA32), "dds" (DXT3) or nothing. Points into the text
// conversions' shared buffer (ui/text/TextConversions.h).
const char* MakeFontPageName(const char* FontName, INT Index, INT Format);
