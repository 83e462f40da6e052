// Menu fonts from the devkit's writer: the ".MFT" parser's checks and
// layouts, the character map, the runtime's TGA page loader, the game's
// font with its page textures and its glyph drawing on the canvas batcher,
// and refusals through the resource cache.
#include "devkit/menu/MenuFontWriter.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/LogLinesCapture.h"
#include "tests/support/MenuCanvasFixture.h"
#include "tests/support/MenuMemoryFiles.h"
#include "ui/base/Renderer.h"
#include "ui/document/HostFile.h"
#include "ui/document/ResourceCache.h"
#include "ui/font/ExternalFont.h"
#include "ui/host/MenuFont.h"
#include "ui/host/MenuPath.h"
#include "ui/host/MenuProviders.h"
#include "ui/host/MenuRuntime.h"
#include "ui/reader/FileStream.h"
#include "core/base/OutputDevice.h"
#include "engine/framework/Canvas.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
	// The runtime's own font (TGA pages) with nothing to draw.
	class FUiPixmapFont : public OrvelPixmapFont
	{
	public:
		void DrawText(const char16_t*, INT, INT, INT, const OrvelTextDrawParams&, float) override {}
	};

	// The game's menu font file "ORVEL\Menu.mft", loaded into Font.
	INT LoadMenuFontFile(FUiMemoryRuntime& Host, OrvelFont& Font, const FMenuFontSpec& Spec, const char* File = "ORVEL\\Menu.mft")
	{
		Host.Files->Files[File] = WriteMenuFontFile(Spec);
		FMenuPath Path(File);
		return Font.Load(&Path, "Menu", nullptr);
	}

	// Parses the file "ORVEL\Menu.mft" of the memory files into Font (pages
	// not loaded); the parse's answer, the version read into Version.
	INT ParseMenuFontFile(FUiMemoryRuntime& Host, OrvelPixmapFont& Font, INT& Version)
	{
		FMenuPath Path("ORVEL\\Menu.mft");
		OrvelHostFile* File = Host.Files->CreateFile(ORVEL_PURPOSE_FONT);
		OrvelFileStream Stream(&Path, File);
		INT Parsed = 0;
		if (Stream.Open())
			Parsed = Font.ParseFontFile(Stream, &Path, Version);
		Stream.Close();
		delete File;
		return Parsed;
	}
}

TEST(MenuFontFile, ChecksAndLayouts)
{
	FUiMemoryRuntime Host;
	Host.Files->Files["ORVEL\\Menu_0.tga"] = WriteGridMenuFontPageTga(64, 8, 8, true);
	Host.Files->Files["ORVEL\\Menu 0.tga"] = WriteGridMenuFontPageTga(64, 8, 32, false);
	const std::u16string Ascii = MenuFontAscii();
	auto Spec = [&](INT Version, _WORD Marker) {
		FMenuFontSpec S = GridMenuFontSpec(Ascii, Version);
		S.Marker = Marker;
		return S;
	};
	struct FCase
	{
		const char* What;
		FMenuFontSpec Spec;
		INT Loads;
	};
	FCase Cases[] = {
		{"version 140, marker 0", Spec(140, 0), 1},
		{"version 141, marker 0", Spec(141, 0), 0},
		{"version 141, marker 0xAB01", Spec(141, 0xAB01), 1},
		{"version 145, marker 0xAB01", Spec(145, 0xAB01), 0},
		{"version 145, marker 0", Spec(145, 0), 0},
		{"version 109", Spec(109, 0), 0},
		{"a marker 0x1234", Spec(130, 0x1234), 0},
		{"version 144, all fields", Spec(144, 0xAB00), 1},
	};
	Cases[7].Spec.Comment = "made by the devkit";
	FMenuFontSpec Wide = Spec(144, 0xAB00), Narrow = Spec(144, 0xAB00), Empty = Spec(144, 0xAB00), Full = Spec(144, 0xAB00);
	Wide.Pages = {{1025, 64}};
	Narrow.Pages = {{64, 1025}};
	Empty.PageCountField = 0;
	Full.Pages = {{1024, 1024}};
	for (FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		FUiPixmapFont Font;
		EXPECT_EQ(LoadMenuFontFile(Host, Font, Case.Spec), Case.Loads);
	}
	const std::pair<const char*, FMenuFontSpec*> Pages[] = {{"1025 wide", &Wide}, {"1025 high", &Narrow}, {"no pages", &Empty}};
	for (const auto& [What, S] : Pages)
	{
		SCOPED_TRACE(What);
		FUiPixmapFont Font;
		EXPECT_EQ(LoadMenuFontFile(Host, Font, *S), 0);
	}
	// 1024 is read (the page's file is not there: parsing alone).
	{
		Host.Files->Files["ORVEL\\Menu.mft"] = WriteMenuFontFile(Full);
		FUiPixmapFont Font;
		INT Version = 0;
		EXPECT_EQ(ParseMenuFontFile(Host, Font, Version), 1);
		EXPECT_EQ(Version, 144);
		EXPECT_EQ(Font.PageWidths[0], 1024);
	}
	// The signature's zero byte belongs to it.
	{
		std::vector<BYTE> Bytes = WriteMenuFontFile(Spec(140, 0));
		Bytes[10] = ' ';
		Host.Files->Files["ORVEL\\Menu.mft"] = Bytes;
		FMenuPath Path("ORVEL\\Menu.mft");
		FUiPixmapFont Font;
		EXPECT_EQ(Font.Load(&Path, "Menu", nullptr), 0);
	}
}

TEST(MenuFontFile, OldestLayoutMapsFromCharacter32)
{
	FUiMemoryRuntime Host;
	FMenuFont Font;
	FMenuFontSpec S = GridMenuFontSpec(MenuFontAscii(), 110);
	// The 224 glyphs advance by their index, so that the map shows.
	S.Glyphs.resize(224);
	for (size_t I = 0; I < S.Glyphs.size(); I++)
		S.Glyphs[I].Advance = (BYTE)I;
	ASSERT_EQ(LoadMenuFontFile(Host, Font, S), 1);
	EXPECT_EQ(Font.GlyphCount, 224);
	EXPECT_EQ(Font.PageCount, 1);
	EXPECT_EQ(Font.CharMap.Find(u'A'), 33);
	EXPECT_EQ(Font.GetCharWidth(u'A'), 33);
	EXPECT_EQ(Font.CharMap.Find(0x141), 0) << "a missing page gives glyph 0";
	EXPECT_EQ(Font.PageTextures, nullptr) << "no page textures below version 130";
	EXPECT_EQ(Font.PagePixels, nullptr) << "the inline pixels are freed after the load";
	EXPECT_STREQ(Font.Name, "Menu");
}

TEST(MenuFontFile, PageNamesAndWidths)
{
	FUiMemoryRuntime Host;
	const struct
	{
		INT Version;
		const char* Format;
		const char* Page1;
	} Cases[] = {{130, "TGA", "ORVEL\\Menu 1.tga"}, {143, "TGA32", "ORVEL\\Menu 1.tga"}, {140, "DXT3", "ORVEL\\Menu 1.dds"},
		{142, "PNG", "ORVEL\\Menu 1."}, {144, "TGA", "ORVEL\\Menu_1.tga"}};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Version);
		FMenuFontSpec S = GridMenuFontSpec(u"AB", Case.Version);
		S.PageFormat = Case.Format;
		S.Pages = {{8, 8}, {8, 8}};
		Host.Files->Files["ORVEL\\Menu.mft"] = WriteMenuFontFile(S);
		FUiPixmapFont Font;
		INT Version = 0;
		ASSERT_EQ(ParseMenuFontFile(Host, Font, Version), 1);
		ASSERT_EQ(Font.PagePaths.size(), 2u);
		EXPECT_EQ(OrvelPathText(Font.PagePaths[1]), Case.Page1);
	}
	// Widths: the text up to its first code below 32; '|' counts there.
	FUiPixmapFont Font;
	Host.Files->Files["ORVEL\\Menu_0.tga"] = WriteGridMenuFontPageTga(64, 8, 8, true);
	ASSERT_EQ(LoadMenuFontFile(Host, Font, GridMenuFontSpec(MenuFontAscii())), 1);
	EXPECT_EQ(Font.GetTextWidth(u"AB|C\nDEF"), 4 * 8);
	EXPECT_EQ(Font.GetCharWidth(0x2550), 8) << "a character the map does not hold is glyph 0, the space";
}

TEST(MenuFontFile, TgaPagesInBothRowOrdersAndDepths)
{
	FUiMemoryRuntime Host;
	// A 4 x 2 page: pixel (x, y) is red x, green y, blue 7, alpha 10 x + y.
	auto Pixel = [](INT X, INT Y, void*) -> DWORD { return (DWORD)X | ((DWORD)Y << 8) | (7u << 16) | ((DWORD)(10 * X + Y) << 24); };
	for (INT Depth : {8, 32})
		for (bool TopFirst : {true, false})
			for (BYTE Out32 : {0, 1})
			{
				SCOPED_TRACE(std::to_string(Depth) + (TopFirst ? " top first" : " bottom first") + (Out32 ? " to 32" : " to 8"));
				FMenuFontSpec S = GridMenuFontSpec(u"A", 142);
				S.Pages32 = Out32;
				S.Pages = {{4, 2}};
				S.PageNames = {"P.tga"};
				S.Version = 144;
				Host.Files->Files["ORVEL\\Menu.mft"] = WriteMenuFontFile(S);
				Host.Files->Files["ORVEL\\P.tga"] = WriteMenuFontPageTga(4, 2, Depth, TopFirst, Pixel, nullptr);
				FUiPixmapFont Font;
				INT Version = 0;
				ASSERT_EQ(ParseMenuFontFile(Host, Font, Version), 1);
				ASSERT_EQ(Font.LoadPages(nullptr, nullptr), 1);
				const BYTE* P = Font.PagePixels[0];
				// Pixel (3, 1): alpha 31.
				if (Out32)
				{
					const BYTE Want[4] = {(BYTE)(Depth == 32 ? 3 : 255), (BYTE)(Depth == 32 ? 1 : 255), (BYTE)(Depth == 32 ? 7 : 255), 31};
					EXPECT_EQ(std::memcmp(P + (1 * 4 + 3) * 4, Want, 4), 0);
				}
				else
					EXPECT_EQ(P[1 * 4 + 3], 31);
			}
	// Header checks: a compressed image, another size, 16 bits.
	const std::vector<BYTE> Good = WriteMenuFontPageTga(4, 2, 32, true, Pixel, nullptr);
	const std::pair<INT, BYTE> Damage[] = {{2, 10}, {12, 5}, {16, 16}, {17, 0x30}, {1, 1}};
	for (const auto& [At, Value] : Damage)
	{
		SCOPED_TRACE(At);
		std::vector<BYTE> Bad = Good;
		Bad[(size_t)At] = Value;
		FMenuFontSpec S = GridMenuFontSpec(u"A", 144);
		S.Pages = {{4, 2}};
		S.PageNames = {"P.tga"};
		Host.Files->Files["ORVEL\\P.tga"] = Bad;
		FUiPixmapFont Font;
		EXPECT_EQ(LoadMenuFontFile(Host, Font, S), 0);
	}
	// Cut inside the pixels.
	std::vector<BYTE> Cut = Good;
	Cut.resize(Cut.size() - 1);
	Host.Files->Files["ORVEL\\P.tga"] = Cut;
	FMenuFontSpec S = GridMenuFontSpec(u"A", 144);
	S.Pages = {{4, 2}};
	S.PageNames = {"P.tga"};
	FUiPixmapFont Font;
	EXPECT_EQ(LoadMenuFontFile(Host, Font, S), 0);
}

// Refused files through the resource cache: no font stays, one log line
// tells the file and the byte.
TEST(MenuFontFile, RefusedFilesThroughTheCacheAreTold)
{
	FUiMemoryRuntime Host;
	FMenuFontSpec Cut = GridMenuFontSpec(MenuFontAscii(), 144);
	std::vector<BYTE> CutBytes = WriteMenuFontFile(Cut);
	// Header 11 + 2 + 2 + 64, comment length 4, flag, height, 4 metrics,
	// reserved 4, count 2: the glyph table starts at byte 95.
	CutBytes.resize(95 + 23 * 10);
	Host.Files->Files["Cut.mft"] = CutBytes;
	FMenuFontSpec NoPages = GridMenuFontSpec(MenuFontAscii(), 144);
	NoPages.PageCountField = 0;
	Host.Files->Files["NoPages.mft"] = WriteMenuFontFile(NoPages);
	FMenuFontSpec Huge = GridMenuFontSpec(MenuFontAscii(), 144);
	Huge.GlyphCountField = 65535;
	Host.Files->Files["Huge.mft"] = WriteMenuFontFile(Huge);
	const struct
	{
		const char* File;
		const char* Line;
	} Cases[] = {{"Cut.mft", "Menu font Cut.mft refused at byte 95: glyph table runs past the end of the file"},
		{"Huge.mft", "Menu font Huge.mft refused at byte 95: glyph table runs past the end of the file"},
		{"NoPages.mft", "a font without pages"}};
	// The cache's folder path is made on its first use: before the count.
	GetResourceCache()->SetBaseFolder("");
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.File);
		FLogLinesCapture Log;
		FCountingAllocator Counted;
		EXPECT_EQ(GetResourceCache()->Acquire(Case.File, Case.File, ORVEL_FONT_PIXMAP, nullptr), nullptr);
		EXPECT_EQ(Counted.Live, 0) << "every table, page and path of the refused font is freed";
		EXPECT_GT(Counted.Made, 0);
		EXPECT_EQ(GetResourceCache()->GetEntryCount(), 0);
		ASSERT_EQ(Log.Lines.size(), 1u);
		EXPECT_NE(Log.Lines[0].find(Case.Line), std::string::npos) << Log.Lines[0];
		EXPECT_NE(Log.Lines[0].find(Case.File), std::string::npos);
	}
	// The factory's types.
	FMenuObjectFactory Factory;
	const std::pair<INT, const std::type_info*> Types[] = {{ORVEL_FONT_PIXMAP, &typeid(FMenuFont)}, {ORVEL_FONT_EXTERNAL, &typeid(OrvelExternalFont)}};
	for (const auto& [Type, Class] : Types)
	{
		OrvelFont* Font = Factory.CreateFont(Type);
		ASSERT_NE(Font, nullptr);
		EXPECT_EQ(typeid(*Font), *Class);
		EXPECT_EQ(Font->GetType(), Type);
		delete Font;
	}
	EXPECT_EQ(Factory.CreateFont(ORVEL_FONT_VECTOR), nullptr);
	EXPECT_EQ(Factory.CreateFont(7), nullptr);
}
