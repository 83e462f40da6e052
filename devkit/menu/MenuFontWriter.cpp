/*
 * Produces menu font files and the glyph pages that go with them. GridMenuFontSpec places the
 * glyph rectangles on a grid of cells, and GridMenuFontTexel draws the letters on the same grid,
 * so both need the same cell and page sizes and the same character order. The TGA writer and the
 * P8 texture builder sample that one texel function and therefore give the same picture.
 */
#include "devkit/menu/MenuFontWriter.h"
#include "devkit/render/TinyGlyphs.h"
#include "devkit/render/TextureBuilder.h"

#include <cctype>
#include <cstring>

namespace
{
	// Appends to a vector it only refers to, so the vector must outlive it. Shifts split the
	// numbers, which makes the output little-endian on any host.
	struct FBytes
	{
		std::vector<BYTE>& Out;
		void U8(INT V) { Out.push_back((BYTE)V); }
		void U16(INT V) { U8(V), U8(V >> 8); }
		void U32(DWORD V) { U16((INT)(V & 0xFFFF)), U16((INT)(V >> 16)); }
		void F32(float V)
		{
			DWORD Bits;
			// Copies the bit pattern; a cast to DWORD would convert the value instead.
			std::memcpy(&Bits, &V, 4);
			U32(Bits);
		}
		void Text(const std::string& T, size_t Width)
		{
			// Writes exactly Width bytes: short text is padded with zeros, long text is cut and
			// gets no terminator.
			for (size_t I = 0; I < Width; I++)
				U8(I < T.size() ? T[I] : 0);
		}
	};
}

std::vector<BYTE> WriteMenuFontFile(const FMenuFontSpec& S)
{
	std::vector<BYTE> Out;
	FBytes W{Out};
	// Ten letters in a width of 11 leave one closing zero.
	W.Text("Orvel Font", 11);
	W.U16(S.Version);
	W.U16(S.Marker);
	W.Text(S.Name, 64);
	if (S.Version >= 143)
	{
		W.U32((DWORD)S.Comment.size());
		W.Text(S.Comment, S.Comment.size());
	}
	if (S.Version >= 142)
		W.U8(S.Pages32);
	W.U8(S.Height);
	if (S.Version >= 140)
		for (BYTE M : S.Metrics)
			W.U8(M);
	W.U32(0);
	// Older files hold 224 glyphs whatever the table.
	const size_t Count = S.Version >= 111 ? S.Glyphs.size() : 224;
	// The override changes only the number written; the records below still follow Count.
	if (S.Version >= 111)
		W.U16(S.GlyphCountField >= 0 ? S.GlyphCountField : (INT)Count);
	for (size_t I = 0; I < Count; I++)
	{
		// Slots past the table's end get an all-zero glyph, so a version 110 font with 95 glyphs
		// still writes 224 records.
		const FMenuFontGlyph G = I < S.Glyphs.size() ? S.Glyphs[I] : FMenuFontGlyph();
		W.U16(G.Character), W.U8(G.Width), W.U8(G.Height), W.U8(G.XOffset), W.U8(G.YOffset), W.U8(G.Advance);
		W.F32(G.U0), W.F32(G.V0), W.F32(G.U1), W.F32(G.V1);
	}
	if (S.Version >= 111)
	{
		// The map has two levels: the high byte picks a page, the low byte an entry. Character
		// 0x2122 makes page 0x21 and puts its glyph index at entry 0x22. Entries without a glyph
		// stay 0, the same value as the first glyph's index, and of two glyphs for one character
		// the later wins.
		std::vector<std::vector<_WORD>> Map(256);
		for (size_t I = 0; I < S.Glyphs.size(); I++)
		{
			std::vector<_WORD>& Page = Map[S.Glyphs[I].Character >> 8];
			Page.resize(256, 0);
			Page[S.Glyphs[I].Character & 0xFF] = (_WORD)I;
		}
		for (const std::vector<_WORD>& Page : Map)
		{
			// An unused page costs this one zero byte; a used one is followed by its 256 indices.
			W.U8(Page.empty() ? 0 : 1);
			for (_WORD Index : Page)
				W.U16(Index);
		}
	}
	W.F32(1.f), W.F32(0.f);
	if (S.Version >= 111)
		W.U8(S.PageCountField >= 0 ? S.PageCountField : (INT)S.Pages.size());
	for (size_t P = 0; P < S.Pages.size(); P++)
	{
		if (S.Version >= 144)
		{
			// Pages past the end of PageNames get a made-up name, such as "Menu_0.tga".
			const std::string Name = P < S.PageNames.size() ? S.PageNames[P] : S.Name + "_" + std::to_string(P) + ".tga";
			W.U32((DWORD)Name.size());
			W.Text(Name, Name.size());
		}
		W.U16(S.Pages[P].first), W.U16(S.Pages[P].second);
	}
	// From 130 on only the format's name is stored. Before that the pixels follow row by row, and
	// a supplied page must hold Width * Height bytes.
	if (S.Version >= 130)
		W.Text(S.PageFormat, 10);
	else
		for (size_t P = 0; P < S.Pages.size(); P++)
		{
			const INT Width = S.Pages[P].first, Height = S.Pages[P].second;
			for (INT Y = 0; Y < Height; Y++)
				for (INT X = 0; X < Width; X++)
					W.U8(P < S.InlinePixels.size() ? S.InlinePixels[P][(size_t)(Y * Width + X)] : GridMenuFontTexel(X, Y, 8, Width));
		}
	return Out;
}

std::u16string MenuFontAscii()
{
	std::u16string Text;
	// Gives 95 characters, 32 to 126, the same number GridMenuFontTexel counts before its extra
	// sign.
	for (char16_t C = 32; C < 127; C++)
		Text += C;
	return Text;
}

BYTE GridMenuFontTexel(INT X, INT Y, INT Cell, INT PageWidth)
{
	const INT CX = X % Cell, CY = Y % Cell;
	// The outer ring of a cell stays clear. With cells of 8 the letter covers texels 1 to 6, the
	// square that GridMenuFontSpec maps.
	if (CX == 0 || CY == 0 || CX == Cell - 1 || CY == Cell - 1)
		return 0;
	// The cells hold the printable ASCII characters in order, then the
	// trade mark sign (MenuFontAscii() and the sample's font).
	const INT Index = (Y / Cell) * (PageWidth / Cell) + X / Cell;
	// With cells of 8 on a page of 64, texel (10, 9) lies in cell 1 * 8 + 1 = 9, which is
	// character 41, the closing bracket.
	const DWORD Code = Index < 95 ? (DWORD)(32 + Index) : Index == 95 ? 0x2122u
																	  : 0u;
	return TinyGlyphCellPixel(Code, CX - 1, CY - 1, Cell - 2, Cell - 2) ? 255 : 0;
}

FMenuFontSpec GridMenuFontSpec(const std::u16string& Characters, INT Version, INT Cell, INT PageSize)
{
	FMenuFontSpec S;
	S.Version = (SWORD)Version;
	S.Marker = Version > 140 ? 0xAB01 : 0;
	S.Height = (BYTE)Cell;
	S.Pages = {{(_WORD)PageSize, (_WORD)PageSize}};
	// Must not be 0, as the loop divides by it. The caller picks a page with room for the list: 64
	// by 8 gives 64 cells, 128 by 8 gives 256.
	const INT PerRow = PageSize / Cell;
	for (size_t I = 0; I < Characters.size(); I++)
	{
		FMenuFontGlyph G;
		G.Character = Characters[I];
		G.Width = G.Height = (BYTE)(Cell - 2);
		G.XOffset = 1;
		G.YOffset = (SBYTE)(Cell - 3);
		G.Advance = (BYTE)Cell;
		// Glyph 9 at 8 per row starts at (8, 8); its U range is then 9/64 to 15/64, six texels
		// without the cell's border.
		const INT CellX = (INT)(I % (size_t)PerRow) * Cell, CellY = (INT)(I / (size_t)PerRow) * Cell;
		G.U0 = (float)(CellX + 1) / (float)PageSize;
		G.V0 = (float)(CellY + 1) / (float)PageSize;
		G.U1 = (float)(CellX + Cell - 1) / (float)PageSize;
		G.V1 = (float)(CellY + Cell - 1) / (float)PageSize;
		S.Glyphs.push_back(G);
	}
	return S;
}

std::vector<BYTE> WriteMenuFontPageTga(INT Width, INT Height, INT Depth, bool TopFirst, DWORD (*Pixel)(INT, INT, void*), void* Data)
{
	std::vector<BYTE> Out;
	FBytes W{Out};
	// TGA image type 3 is uncompressed grey, 2 uncompressed true colour.
	W.U8(0), W.U8(0), W.U8(Depth == 8 ? 3 : 2);
	W.U16(0), W.U16(0), W.U8(0);
	W.U16(0), W.U16(0), W.U16(Width), W.U16(Height);
	// In the descriptor, 0x20 marks the top row as first and the low bits give the number of alpha
	// bits.
	W.U8(Depth), W.U8((TopFirst ? 0x20 : 0) | (Depth == 32 ? 8 : 0));
	for (INT Row = 0; Row < Height; Row++)
	{
		// Pixel gets Y counted from the top in both orders; only the order of the calls changes.
		// Bottom first at height 64, row 0 asks for Y 63.
		const INT Y = TopFirst ? Row : Height - 1 - Row;
		for (INT X = 0; X < Width; X++)
		{
			const DWORD P = Pixel(X, Y, Data); // R, G, B, A from the lowest byte
			// TGA stores blue first, so the colour bytes go out in reverse, then alpha.
			if (Depth == 8)
				W.U8((INT)(P >> 24));
			else
				W.U8((INT)((P >> 16) & 0xFF)), W.U8((INT)((P >> 8) & 0xFF)), W.U8((INT)(P & 0xFF)), W.U8((INT)(P >> 24));
		}
	}
	return Out;
}

std::vector<BYTE> WriteGridMenuFontPageTga(INT PageSize, INT Cell, INT Depth, bool TopFirst)
{
	// Pixel is a plain function pointer and cannot capture, so the sizes travel through Data.
	INT Sizes[2] = {Cell, PageSize};
	return WriteMenuFontPageTga(
		PageSize, PageSize, Depth, TopFirst,
		[](INT X, INT Y, void* Data) -> DWORD {
			const INT* CellAndPage = (const INT*)Data;
			return 0x00FFFFFFu | ((DWORD)GridMenuFontTexel(X, Y, CellAndPage[0], CellAndPage[1]) << 24);
		},
		Sizes);
}

std::string MenuFontPageTextureName(const std::string& FontFile, INT Page)
{
	const size_t Slash = FontFile.rfind('\\');
	std::string Name = Slash == std::string::npos ? FontFile : FontFile.substr(Slash + 1);
	// Upper case has to come before the search below, or ".mft" would not be found and would stay
	// in the name.
	for (char& C : Name)
		C = (char)std::toupper((unsigned char)C);
	const size_t Cut = Name.rfind(".MFT");
	if (Cut != std::string::npos)
		Name.resize(Cut);
	return Name + "_" + std::to_string(Page);
}

UTexture* BuildGridMenuFontPage(UObject* Outer, const std::string& FontFile, INT Page, INT PageSize, INT Cell)
{
	const std::string Name = MenuFontPageTextureName(FontFile, Page);
	// The texel value serves as palette index and the palette turns it into alpha: 255 gives
	// opaque white, 0 clear white.
	return BuildP8Texture(
		Outer, Name.c_str(), PageSize, PageSize, [Cell, PageSize](INT X, INT Y) { return GridMenuFontTexel(X, Y, Cell, PageSize); },
		[](INT I) { return ((DWORD)I << 24) | 0x00FFFFFFu; });
}
