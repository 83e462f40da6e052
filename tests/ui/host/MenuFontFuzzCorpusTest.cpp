// The menu font fuzz target's corpus, replayed through the target's checks,
// and the writer of its seeds.
#include "devkit/menu/MenuFontWriter.h"
#include "tests/fuzz/MenuFontFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
	// An input: the font file's length, the file, then the page file.
	std::vector<uint8_t> MenuFontFuzzSeed(const std::vector<BYTE>& Font, const std::vector<BYTE>& Page)
	{
		std::vector<uint8_t> Out(4);
		const uint32_t Length = (uint32_t)Font.size();
		std::memcpy(Out.data(), &Length, 4);
		Out.insert(Out.end(), Font.begin(), Font.end());
		Out.insert(Out.end(), Page.begin(), Page.end());
		return Out;
	}
}

// Every seed keeps the target's rules.
TEST(FuzzCorpus, MenuFont)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("MenuFont");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("MenuFont");
	FUiCanvas Engine;
	BuildGridMenuFontPage(Engine.Pkg, "MENU\\Fuzz.mft", 0, 64, 8);
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunMenuFontFuzzInput(Engine, Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
}

// The seeds: the writer's files of every layout with TGA pages of both
// depths and row orders, cut at several places and with damaged counts;
// QOR_WRITE_MENUFONT_CORPUS=1 writes them into the corpus.
TEST(FuzzCorpus, MenuFontWriteSeeds)
{
	if (!getenv("QOR_WRITE_MENUFONT_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_MENUFONT_CORPUS to write the corpus";
	const std::u16string Characters = MenuFontAscii() + u"\u00a3\u2550\u2552";
	auto Write = [](const std::string& Name, const std::vector<uint8_t>& Bytes) {
		std::ofstream Out(FuzzCorpusFolder("MenuFont") / Name, std::ios::binary | std::ios::trunc);
		Out.write((const char*)Bytes.data(), (std::streamsize)Bytes.size());
	};
	const std::vector<BYTE> Page8 = WriteGridMenuFontPageTga(64, 8, 8, true), Page32 = WriteGridMenuFontPageTga(64, 8, 32, false);
	for (INT Version : {110, 111, 130, 140, 141, 142, 143, 144})
	{
		FMenuFontSpec Spec = GridMenuFontSpec(Characters, Version);
		Spec.Comment = "seed";
		Spec.Pages32 = Version == 142;
		const std::vector<BYTE> Font = WriteMenuFontFile(Spec);
		const std::string Stem = "v" + std::to_string(Version);
		Write(Stem, MenuFontFuzzSeed(Font, Version == 143 ? Page32 : Page8));
		// Cut inside the header, the glyph table, the map and the pages.
		for (size_t Cut : {size_t(40), size_t(120), Font.size() / 2, Font.size() - 3})
			Write(Stem + "-cut" + std::to_string(Cut), MenuFontFuzzSeed(std::vector<BYTE>(Font.begin(), Font.begin() + (ptrdiff_t)Cut), Page8));
	}
	// Damaged counts and sizes.
	struct FDamage
	{
		const char* Name;
		void (*Apply)(FMenuFontSpec&);
	} Damages[] = {
		{"glyphs-65535", [](FMenuFontSpec& S) { S.GlyphCountField = 65535; }},
		{"pages-0", [](FMenuFontSpec& S) { S.PageCountField = 0; }},
		{"pages-255", [](FMenuFontSpec& S) { S.PageCountField = 255; }},
		{"page-1025", [](FMenuFontSpec& S) { S.Pages = {{1025, 8}}; }},
		{"two-pages", [](FMenuFontSpec& S) { S.Pages = {{64, 64}, {64, 64}}; }},
		{"far-page", [](FMenuFontSpec& S) { S.Glyphs[33].U0 = 7.5f; }},
		{"format-dxt3", [](FMenuFontSpec& S) { S.PageFormat = "DXT3"; }},
		{"marker-0", [](FMenuFontSpec& S) { S.Marker = 0; }},
	};
	for (const FDamage& Damage : Damages)
	{
		FMenuFontSpec Spec = GridMenuFontSpec(Characters, 144);
		Damage.Apply(Spec);
		Write(Damage.Name, MenuFontFuzzSeed(WriteMenuFontFile(Spec), Page8));
	}
	// A map entry past the glyph table, a huge comment length, a cut page.
	std::vector<BYTE> Font = WriteMenuFontFile(GridMenuFontSpec(Characters, 144));
	const size_t MapStart = 95 + Characters.size() * 23;
	Font[MapStart + 1 + 2 * 'A'] = 0xFF;
	Write("map-past-table", MenuFontFuzzSeed(Font, Page8));
	Font = WriteMenuFontFile(GridMenuFontSpec(Characters, 144));
	Font[79] = Font[80] = Font[81] = 0xFF;
	Write("comment-huge", MenuFontFuzzSeed(Font, Page8));
	Write("page-cut", MenuFontFuzzSeed(WriteMenuFontFile(GridMenuFontSpec(Characters, 144)), std::vector<BYTE>(Page8.begin(), Page8.begin() + 100)));
}
