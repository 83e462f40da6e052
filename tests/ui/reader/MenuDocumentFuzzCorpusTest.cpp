// The menu document fuzz target's corpus, replayed through the target's
// checks, and the writer of its seeds.
#include "devkit/menu/MenuDocumentWriter.h"
#include "devkit/menu/MenuFontWriter.h"
#include "devkit/menu/SampleMenus.h"
#include "tests/fuzz/MenuDocumentFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/MenuDocumentFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// Every seed keeps the target's rules.
TEST(FuzzCorpus, MenuDocument)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("MenuDocument");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("MenuDocument");
	FUiCanvas Engine;
	BuildGridMenuFontPage(Engine.Pkg, "ORVEL\\Fuzz.MFT", 0, 64, 8);
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunMenuDocumentFuzzInput(Engine, Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
}

// The seeds: writer documents of every record kind (one with a shared
// pixmap font on the target's font file and a text in its style), with
// copies and references, cut and with damaged kinds and counts, and the
// sample disc's two documents;
// QOR_WRITE_MENUDOCUMENT_CORPUS=1 writes them into the corpus.
TEST(FuzzCorpus, MenuDocumentWriteSeeds)
{
	if (!getenv("QOR_WRITE_MENUDOCUMENT_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_MENUDOCUMENT_CORPUS to write the corpus";
	auto Write = [](const std::string& Name, const std::vector<BYTE>& Bytes) {
		std::ofstream Out(FuzzCorpusFolder("MenuDocument") / Name, std::ios::binary | std::ios::trunc);
		Out.write((const char*)Bytes.data(), (std::streamsize)Bytes.size());
	};
	std::vector<FMenuDocKindOffset> Kinds;
	const std::vector<BYTE> Every = WriteMenuDocument(UiDocEveryRecord(), &Kinds);
	Write("every-record", Every);
	Write("empty", WriteMenuDocument(FMenuDocumentSpec()));

	FMenuDocumentSpec Fonts = UiDocEveryRecord();
	Fonts.SharedFonts = {{0, "Fuzz", "Fuzz.MFT", false, 0, 0}, {0, "Gone", "Gone.MFT", false, 0, 0}};
	Fonts.TextStyles.push_back({"Shared", "Fuzz", ""});
	Fonts.TextStyles.push_back({"Unloaded", "Gone", ""});
	Fonts.Symbols.back().Instances.back().Element.Style = "Shared";
	Fonts.Symbols.back().Instances.back().Element.Text = u"Fuzz|text";
	Write("shared-font", WriteMenuDocument(Fonts));

	FMenuDocumentSpec Counts = UiDocEveryRecord();
	Counts.ClassCounts = MenuDocumentClassCounts(Counts);
	Counts.ClassCounts[5] += 1000000;
	Write("counts-past-the-file", WriteMenuDocument(Counts));
	Counts.ClassCounts = MenuDocumentClassCounts(Counts);
	Counts.ClassCounts[0] = 5;
	Counts.ClassCounts[36] = 1;
	Write("counts-above-and-below", WriteMenuDocument(Counts));

	for (size_t Length : {(size_t)10, (size_t)14, Every.size() / 4, Every.size() / 2, Every.size() - 1})
		Write("cut-" + std::to_string(Length), std::vector<BYTE>(Every.begin(), Every.begin() + (ptrdiff_t)Length));
	size_t Index = 0;
	for (const FMenuDocKindOffset& Kind : Kinds)
	{
		std::vector<BYTE> Damaged = Every;
		const INT Classless = Kind.Field == MENU_DOC_ELEMENT_KIND ? 7 : 3;
		std::memcpy(&Damaged[Kind.Offset], &Classless, 4);
		Write("kind-" + std::to_string(Index++), Damaged);
	}
	std::vector<BYTE> Raised = Every;
	const DWORD Big = 0x7FFFFF00u;
	std::memcpy(&Raised[14], &Big, 4);
	Write("name-length-past-the-file", Raised);

	Write("sample-menu", WriteMenuDocument(SampleMenuDocument(MENU_DOC_MAIN)));
	Write("sample-ingame", WriteMenuDocument(SampleMenuDocument(MENU_DOC_INGAME)));
}
