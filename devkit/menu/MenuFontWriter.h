#pragma once
#include "core/base/Types.h"

#include <string>
#include <vector>

class UObject;
class UTexture;

// Menu fonts (".MFT") for tests, the fuzz seeds and the sample data, in
// every layout the menus read: 110 (224 glyphs from character 32, one page
// of pixels inside the file), 111 (the glyph count, the character map and
// the page count), 130 (pages in files named after the font), 140 (the
// metric bytes), 141 (a marker of high byte 0xAB), 142 (the 32-bit pages
// flag), 143 (a comment) and 144 (the page names stored).

// One glyph as the file stores it, with the character it stands for in
// the character map (files older than 111 have no map: their glyphs are
// characters 32 to 255 in order).
struct FMenuFontGlyph
{
	char16_t Character = 0;
	BYTE Width = 0, Height = 0;
	SBYTE XOffset = 0, YOffset = 0;
	BYTE Advance = 0;
	float U0 = 0.f, V0 = 0.f, U1 = 0.f, V1 = 0.f;
};

struct FMenuFontSpec
{
	SWORD Version = 144;
	// 0, or a value whose high byte is 0xAB (versions above 140 need one).
	_WORD Marker = 0xAB01;
	std::string Name = "Menu";
	std::string Comment;
	BYTE Pages32 = 0;
	BYTE Height = 16;
	BYTE Metrics[4] = {12, 4, 0, 0};
	std::vector<FMenuFontGlyph> Glyphs;
	// Written as the glyph count from 111 on; -1 writes the table's size.
	INT GlyphCountField = -1;
	// Each page's size; from 144 its stored file name (PageNames, empty:
	// "<name>_<index>.tga").
	std::vector<std::pair<_WORD, _WORD>> Pages = {{64, 64}};
	std::vector<std::string> PageNames;
	// Written as the page count from 111 on; -1 writes the list's size.
	INT PageCountField = -1;
	std::string PageFormat = "TGA";
	// Each page's alpha bytes for files older than 130 (empty: a pattern).
	std::vector<std::vector<BYTE>> InlinePixels;
};

// The font file's bytes.
std::vector<BYTE> WriteMenuFontFile(const FMenuFontSpec& Spec);

// A font of square glyph cells Cell pixels wide packed on one page of
// PageSize pixels, for the characters listed: each glyph Cell - 2 wide and
// high, x offset 1, y offset Cell - 3 (its top above the pen line),
// advancing Cell pixels. The page's texels are the cell pattern below.
FMenuFontSpec GridMenuFontSpec(const std::u16string& Characters, INT Version = 144, INT Cell = 8, INT PageSize = 64);
// The printable ASCII characters, the space first.
std::u16string MenuFontAscii();

// The alpha of texel (X, Y) of a grid font's page PageWidth texels wide:
// each glyph cell holds the letter shape of its character (the cells in
// the order of MenuFontAscii(), then the trade mark sign), the rest clear.
BYTE GridMenuFontTexel(INT X, INT Y, INT Cell, INT PageWidth);

// A TGA file of Width x Height pixels of Depth (8 or 32) bits, rows from
// the top when TopFirst, else from the bottom; Pixel(x, y) gives R, G, B,
// A (8 bits keep A).
std::vector<BYTE> WriteMenuFontPageTga(INT Width, INT Height, INT Depth, bool TopFirst, DWORD (*Pixel)(INT X, INT Y, void* Data), void* Data);
// The grid font's page as a TGA file (white, the pattern as alpha).
std::vector<BYTE> WriteGridMenuFontPageTga(INT PageSize, INT Cell, INT Depth, bool TopFirst);

// The texture name the game's menu font looks its page up by: the font
// file's name after its last backslash, upper case, cut at its last
// ".MFT", then "_" and the page index ("MENU_0").
std::string MenuFontPageTextureName(const std::string& FontFile, INT Page);
// The grid font's page as a P8 texture of that name in Outer: white with
// the cell pattern as alpha.
UTexture* BuildGridMenuFontPage(UObject* Outer, const std::string& FontFile, INT Page, INT PageSize, INT Cell);
