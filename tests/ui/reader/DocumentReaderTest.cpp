// Menu documents read by the game's reader through CreateMenuRuntime and
// OrvelRuntime::OpenDocumentPath, from files the devkit's writer makes.
#include "devkit/menu/MenuDocumentWriter.h"
#include "tests/support/MenuCanvasFixture.h"
#include "tests/support/MenuDocumentFiles.h"
#include "tests/support/MenuMemoryFiles.h"
#include "ui/base/ClassPool.h"
#include "ui/base/Image.h"
#include "ui/base/NameHash.h"
#include "ui/base/Report.h"
#include "ui/document/Path.h"
#include "ui/document/Project.h"
#include "ui/document/ResourceCache.h"
#include "ui/document/Runtime.h"
#include "ui/document/TextStyle.h"
#include "ui/element/ImageElement.h"
#include "ui/font/Font.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/Symbol.h"
#include "ui/font/ExternalFont.h"
#include "ui/host/MenuDrawElements.h"
#include "ui/host/MenuImage.h"
#include "ui/host/MenuPath.h"
#include "ui/host/MenuReader.h"
#include "ui/host/MenuRuntime.h"
#include "ui/text/StringTable.h"
#include "ui/visit/CopyRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
	// A document of every resource record this reader reads.
	FMenuDocumentSpec DocResources()
	{
		FMenuDocumentSpec Spec;
		Spec.Name = "Resources";
		Spec.DesignWidth = 480;
		Spec.DesignHeight = 272;
		Spec.Images = {{NameHash("Back"), "", 2, 4, 34, 36}, {NameHash("Logo"), "", 0, 0, 8, 8}, {NameHash("Ring"), "", 1, 1, 3, 3}};
		Spec.LocalFonts = {{ORVEL_FONT_EXTERNAL, "Body", "Body", true, 0x10C, 7}, {1, "Vector", "VectorKey", false, 0, 0}};
		// Shadowed by the local "Body": no body read, even for an external
		// font.
		Spec.SharedFonts = {{ORVEL_FONT_EXTERNAL, "Body", "Body.MFT", false, 0, 0}};
		Spec.TextStyles = {{"Plain", "Body", ""}, {"Same", "Body", "rEsOuRcEs"}, {"None", "", ""}, {"Elsewhere", "Body", "Other.mgb"}};
		Spec.HasStringTable = true;
		Spec.StringTableId = 9;
		Spec.Strings = {{1, u"One|Two"}, {2, std::u16string(u"Cut\0Gone", 8)}};
		Spec.DefaultImage = "Logo";
		return Spec;
	}
}

TEST(MenuDocumentHeader, ChecksInOrder)
{
	FUiDocHost Host;
	auto With = [](auto Change) {
		FMenuDocumentSpec Spec;
		Change(Spec);
		return Spec;
	};
	const struct
	{
		const char* What;
		FMenuDocumentSpec Spec;
		INT Error;
	} Cases[] = {
		{"bytes 5 to 7 and 13 anything", With([](FMenuDocumentSpec& S) { S.Marker = 0xAB7F31C2u; S.Flags = 0xEE; }), 0},
		{"version 16", With([](FMenuDocumentSpec& S) { S.Version = 16; }), 5},
		{"version 18", With([](FMenuDocumentSpec& S) { S.Version = 18; }), 5},
		{"lower-case magic", With([](FMenuDocumentSpec& S) { S.Magic = "orvel"; }), 4},
		{"marker top byte", With([](FMenuDocumentSpec& S) { S.Marker = 0xAA000000u; }), 6},
		{"magic before marker and version", With([](FMenuDocumentSpec& S) { S.Magic = "ORVEX"; S.Marker = 0; S.Version = 3; }), 4},
		{"marker before version", With([](FMenuDocumentSpec& S) { S.Marker = 0; S.Version = 3; }), 6},
	};
	for (const auto& Case : Cases)
	{
		INT Error = -1;
		OrvelProject* Doc = Host.Read(Case.Spec, Error);
		EXPECT_EQ(Error, Case.Error) << Case.What;
		EXPECT_EQ(Doc != nullptr, Case.Error == 0) << Case.What;
		Host.Close(Doc);
	}
	INT Error = -1;
	EXPECT_EQ(Host.Open("ORVEL/Missing.mgb", Error), nullptr);
	EXPECT_EQ(Error, 2);
	Host.Put("ORVEL/Doc.mgm", WriteMenuDocument(FMenuDocumentSpec()));
	EXPECT_EQ(Host.Open("ORVEL/Doc.mgm", Error), nullptr);
	EXPECT_EQ(Error, 7);
	EXPECT_EQ(Host.Host.Runtime->GetDocumentCount(), 0);
	EXPECT_TRUE(Host.Reports.empty());
}

TEST(MenuDocumentRecord, EmptyDocumentReservesNothing)
{
	FUiDocHost Host;
	FMenuDocumentSpec Spec;
	Spec.DesignWidth = 320;
	Spec.DesignHeight = 200;
	for (const char* DefaultName : {"", "NoSuchImage"})
	{
		Spec.DefaultImage = DefaultName;
		INT Error = -1;
		OrvelProject* Doc = Host.Read(Spec, Error);
		ASSERT_NE(Doc, nullptr);
		EXPECT_EQ(Error, 0);
		EXPECT_EQ(Doc->GetName(), "Menu");
		EXPECT_EQ(Doc->DesignWidth, 320);
		EXPECT_EQ(Doc->DesignHeight, 200);
		EXPECT_EQ(Doc->GetDefaultImage(), nullptr) << DefaultName;
		EXPECT_EQ(UiDocBlocks(), 0);
		EXPECT_FALSE(UiDocAnyPoolActive());
		Host.Close(Doc);
	}
}

TEST(MenuDocumentRecord, ResourcesReadFieldForField)
{
	FUiDocHost Host;
	INT Error = -1;
	OrvelProject* Doc = Host.Read(DocResources(), Error);
	ASSERT_NE(Doc, nullptr);
	ASSERT_EQ(Error, 0);
	EXPECT_EQ(Doc->DesignWidth, 480);
	ASSERT_EQ(Doc->GetImageCount(), 3);
	const OrvelImage* Back = Doc->GetImage(0);
	EXPECT_NE(dynamic_cast<const FMenuImage*>(Back), nullptr);
	EXPECT_EQ(Back->Id, NameHash("Back"));
	EXPECT_EQ(Back->TexelLeft, 2);
	EXPECT_EQ(Back->TexelTop, 4);
	EXPECT_EQ(Back->TexelRight - Back->TexelLeft, 32);
	EXPECT_EQ(Back->TexelBottom - Back->TexelTop, 32);
	EXPECT_EQ(Doc->GetDefaultImage(), Doc->GetImage(1));

	// The external local font with its body; "Vector" makes nothing; the
	// shared entry shadowed by the local name adds nothing.
	ASSERT_EQ(Doc->GetLocalResources().size(), 1u);
	const auto* Body = dynamic_cast<const OrvelExternalFont*>(Doc->FindLocalResource("Body"));
	ASSERT_NE(Body, nullptr);
	EXPECT_EQ(Body->NominalHeight, 0x0C);
	EXPECT_EQ(Body->Number, 7);
	EXPECT_EQ(Doc->GetSharedResourceCount(), 0);

	// Styles: a font of the document itself through the empty name; a
	// font's document is a path, found only among the open documents
	// (neither the reading one by its name nor one not open).
	ASSERT_EQ(Doc->GetTextStyleCount(), 4);
	EXPECT_EQ(Doc->GetTextStyle(0)->Font, Body);
	EXPECT_EQ(Doc->GetTextStyle(1)->Font, nullptr);
	EXPECT_EQ(Doc->GetTextStyle(2)->Font, nullptr);
	EXPECT_EQ(Doc->GetTextStyle(3)->Font, nullptr);

	const OrvelStringTable* Table = Doc->GetStringTable();
	ASSERT_NE(Table, nullptr);
	EXPECT_EQ(Table->Id, 9u);
	ASSERT_NE(Table->FindEntry(1), nullptr);
	EXPECT_EQ(Table->FindEntry(1)->Text, u"One|Two");
	EXPECT_EQ(Table->FindEntry(2)->Text, u"Cut");
	Host.Close(Doc);
	EXPECT_EQ(UiDocBlocks(), 0);
}

TEST(MenuDocumentRecord, GameReaderSizesOnlyTheGamePools)
{
	FUiDocHost Host;
	FMenuDocumentSpec Spec = DocResources();
	FMenuDocSymbol Area;
	Area.Id = NameHash("Area");
	Area.Instances.resize(3);
	for (FMenuDocInstance& Instance : Area.Instances)
		Instance.Keyframes.resize(1);
	Area.Instances[2].Kind = 6;
	Spec.Symbols = {Area};
	INT Error = -1;
	OrvelProject* Doc = Host.Read(Spec, Error);
	ASSERT_NE(Doc, nullptr);
	// Three images, two image elements and a rectangle: blocks in the
	// game's pools, used exactly, none in the runtime's; the string
	// entries' block too.
	const struct
	{
		OrvelClassPool* Game;
		OrvelClassPool* Runtime;
		INT Count;
	} Pools[] = {{&FMenuImage::Pool, &OrvelImage::Pool, 3}, {&FMenuImageElement::Pool, &OrvelImageElement::Pool, 2}, {&FMenuRectShapeElement::Pool, &OrvelRectShapeElement::Pool, 1}};
	for (const auto& Pool : Pools)
	{
		ASSERT_EQ(Pool.Game->GetBlockCount(), 1) << Pool.Count;
		EXPECT_EQ(Pool.Game->GetBlock(0).Live, Pool.Count);
		EXPECT_EQ(Pool.Game->GetBlock(0).Capacity, Pool.Count);
		EXPECT_EQ(Pool.Runtime->GetBlockCount(), 0) << Pool.Count;
	}
	EXPECT_TRUE(UiDocBlocksUsedExactly());
	EXPECT_EQ(OrvelStringEntry::Pool.GetBlockCount(), 1);
	EXPECT_EQ(OrvelStringEntry::Pool.GetBlock(0).Live, 2);
	EXPECT_FALSE(UiDocAnyPoolActive());
	Host.Close(Doc);
	EXPECT_EQ(UiDocBlocks(), 0);
}

TEST(MenuDocumentRefusal, CutAndRaisedCountsLeaveNothing)
{
	// A damaged type may turn a font into a pixmap font, whose load asks
	// the engine's objects for its pages.
	FUiCanvas Engine;
	FUiDocHost Host;
	const std::vector<BYTE> Whole = WriteMenuDocument(DocResources());
	// Every cut inside the body, then each 32-bit count or length raised
	// past the file.
	std::vector<std::vector<BYTE>> Damaged;
	for (size_t Length = 14; Length < Whole.size(); Length++)
		Damaged.emplace_back(Whole.begin(), Whole.begin() + (ptrdiff_t)Length);
	for (size_t At = 14; At + 4 <= Whole.size(); At++)
	{
		std::vector<BYTE> Raised = Whole;
		const DWORD Big = 0x7FFFFF00u;
		std::memcpy(&Raised[At], &Big, 4);
		Damaged.push_back(Raised);
	}
	INT Refused = 0;
	for (const std::vector<BYTE>& Bytes : Damaged)
	{
		Host.Reports.clear();
		Host.Put("ORVEL/Doc.mgb", Bytes);
		INT Error = -1;
		OrvelProject* Doc = Host.Open("ORVEL/Doc.mgb", Error);
		if (Doc)
		{
			Host.Close(Doc);
			continue;
		}
		Refused++;
		EXPECT_EQ(Error, 3);
		EXPECT_EQ(Host.Reports.size(), 1u);
		EXPECT_EQ(Host.Host.Runtime->GetDocumentCount(), 0);
		EXPECT_FALSE(UiDocAnyPoolActive());
		EXPECT_EQ(UiDocBlocks(), 0);
		EXPECT_EQ(GetResourceCache()->GetEntryCount(), 0);
	}
	// Every cut is refused; so is a raised count or length in the first
	// field (the name).
	EXPECT_GE(Refused, (INT)(Whole.size() - 14));
}

TEST(MenuDocumentRefusal, ReportNamesFileOffsetAndReason)
{
	FUiDocHost Host;
	FMenuDocumentSpec Spec;
	Spec.SymbolCountField = 1;
	Spec.SymbolBytes = std::vector<BYTE>(64, 0);
	INT Error = -1;
	EXPECT_EQ(Host.Read(Spec, Error), nullptr);
	EXPECT_EQ(Error, 3);
	ASSERT_EQ(Host.Reports.size(), 1u);
	EXPECT_NE(Host.Reports[0].File.find("Doc.mgb"), std::string::npos);
	EXPECT_GT(Host.Reports[0].Offset, 14);
	EXPECT_FALSE(Host.Reports[0].Reason.empty());
}

TEST(MenuDocumentRecord, ClassCountsPastTheFileReserveNothing)
{
	FUiDocHost Host;
	FMenuDocumentSpec Spec = DocResources();
	Spec.ClassCounts = MenuDocumentClassCounts(Spec);
	Spec.ClassCounts[5] = 1000000;
	INT Error = -1;
	OrvelProject* Doc = Host.Read(Spec, Error);
	ASSERT_NE(Doc, nullptr);
	EXPECT_EQ(OrvelStringEntry::Pool.GetBlockCount(), 0);
	EXPECT_EQ(Doc->GetStringTable()->FindEntry(1)->Text, u"One|Two");
	Host.Close(Doc);

	// A count for a class the document lacks leaves no block after the
	// read; a negative one sizes nothing.
	Spec.ClassCounts = MenuDocumentClassCounts(Spec);
	Spec.ClassCounts[0] = 5;
	Doc = Host.Read(Spec, Error);
	ASSERT_NE(Doc, nullptr);
	EXPECT_EQ(OrvelSymbol::Pool.GetBlockCount(), 0);
	EXPECT_EQ(OrvelStringEntry::Pool.GetBlockCount(), 1);
	Host.Close(Doc);
	Spec.ClassCounts[0] = -1;
	Doc = Host.Read(Spec, Error);
	ASSERT_NE(Doc, nullptr);
	EXPECT_EQ(OrvelStringEntry::Pool.GetBlockCount(), 0);
	Host.Close(Doc);
	EXPECT_EQ(UiDocBlocks(), 0);
}

TEST(MenuDocumentRecord, SharedFontsAndReferencesBetweenDocuments)
{
	FUiCanvas Engine;
	FUiDocHost Host;
	FMenuDocumentSpec First;
	First.Name = "First";
	First.Images = {{NameHash("Shared"), "", 0, 0, 4, 4}};
	First.SharedFonts = {{ORVEL_FONT_EXTERNAL, "Title", "Title.MFT", true, 20, 5}, {ORVEL_FONT_PIXMAP, "Broken", "Missing.MFT", false, 0, 0}};
	First.TextStyles = {{"Heading", "Title", ""}, {"Lost", "Broken", ""}};
	INT Error = -1;
	OrvelProject* A = Host.Read(First, Error, "ORVEL/First.mgb");
	ASSERT_NE(A, nullptr);
	ASSERT_EQ(A->GetSharedResourceCount(), 1);
	OrvelFont* Title = A->GetSharedResource(0);
	EXPECT_EQ(A->GetTextStyle(0)->Font, Title);
	EXPECT_EQ(A->GetTextStyle(1)->Font, nullptr);
	EXPECT_EQ(static_cast<OrvelExternalFont*>(Title)->Number, 5);

	// A second document takes "Title" from the cache (its body read again)
	// and reaches the first one's font and image through its path; a
	// document that is not open gives none, and the document loads.
	FMenuDocumentSpec Second;
	Second.Name = "Second";
	Second.SharedFonts = {{ORVEL_FONT_EXTERNAL, "TITLE", "Other.MFT", true, 20, 9}};
	Second.TextStyles = {{"FromFirst", "Title", "First.mgb"}, {"FromNowhere", "Title", "Closed.mgb"}};
	FMenuDocSymbol Area;
	Area.Id = NameHash("Area");
	FMenuDocInstance Picture;
	Picture.Kind = 5;
	Picture.Keyframes.resize(1);
	Picture.Element.HasImage = true;
	Picture.Element.ImageId = NameHash("Shared");
	Picture.Element.ImageDocument = "First.mgb";
	FMenuDocInstance Missing = Picture;
	Missing.Element.ImageDocument = "Closed.mgb";
	Area.Instances = {Picture, Missing};
	Second.Symbols = {Area};
	OrvelProject* B = Host.Read(Second, Error, "ORVEL/Second.mgb");
	ASSERT_NE(B, nullptr);
	EXPECT_EQ(GetResourceCache()->GetEntryCount(), 1);
	ASSERT_EQ(B->GetSharedResourceCount(), 1);
	EXPECT_EQ(B->GetSharedResource(0), Title);
	EXPECT_EQ(static_cast<OrvelExternalFont*>(Title)->Number, 9);
	EXPECT_EQ(B->GetTextStyle(0)->Font, Title);
	EXPECT_EQ(B->GetTextStyle(1)->Font, nullptr);
	OrvelSymbol* Placed = B->FindPage(NameHash("Area"));
	ASSERT_NE(Placed, nullptr);
	EXPECT_EQ(static_cast<OrvelImageElement*>(Placed->GetInstance(0)->Element)->Image, A->GetImage(0));
	EXPECT_EQ(static_cast<OrvelImageElement*>(Placed->GetInstance(1)->Element)->Image, nullptr);
	Host.Close(B);
	Host.Close(A);
	EXPECT_EQ(GetResourceCache()->GetEntryCount(), 0);
}
