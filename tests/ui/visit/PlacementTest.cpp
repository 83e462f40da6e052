#include "tests/ui/support/UiDocuments.h"
#include "tests/support/CountingAllocator.h"
#include "ui/base/Nesting.h"

#include <gtest/gtest.h>

// Placed symbols that come from documents are held finite and small when
// the document is linked: a holder on a loop of placements, one nesting
// deeper than the draw context holds and one that takes a symbol past the
// bound of placed instances are cleared and counted as unresolved.
namespace
{
	OrvelSymbolHolder& PlacingHolder(OrvelSymbol* Symbol, INT Index) { return static_cast<OrvelAreaElement&>(*Symbol->GetInstance(Index)->Element).Holder; }

	// Pushes the page, steps and draws it a few times, pops it.
	void PlayPage(FUiRuntimeScope& Scope, OrvelSymbol* Page)
	{
		Scope.Stack().PushPage(static_cast<OrvelPage*>(Page), true, 0);
		for (INT Step = 0; Step < 3; Step++)
		{
			Scope.Stack().Update(33);
			Scope.Stack().Draw();
		}
		Scope.Stack().PopPage(false, 0);
	}
}

TEST(UiPlacementCheck, LoopsOfPlacementsAreClearedAndTheDocumentPlaysAndCloses)
{
	FCountingAllocator Count;
	{
		FUiRuntimeScope Scope;
		FUiRead Read;
		Scope.Reader.Fill = UiReadAs(
			[](OrvelProject& Doc) {
				const char* Path = "ORVEL/A.mgb";
				// S's unique instance places S copy-unique; A and B place each
				// other; C places A (not on the loop); the page places all.
				OrvelSymbol* S = AddUiSymbol(Doc, ORVEL_SYMBOL_AREA, 7);
				AddUiPlacing(*S, 1, Path, 7, true, true);
				AddUiInstance(*S, ORVEL_KIND_RECTSHAPE, 2, true);
				AddUiPlacing(*AddUiSymbol(Doc, ORVEL_SYMBOL_AREA, 0xA), 1, Path, 0xB, false, false, ORVEL_KIND_AUTONOMOUSAREAINST);
				AddUiPlacing(*AddUiSymbol(Doc, ORVEL_SYMBOL_BUTTON, 0xB), 1, Path, 0xA, false, false, ORVEL_KIND_BUTTONINST);
				AddUiPlacing(*AddUiSymbol(Doc, ORVEL_SYMBOL_AREA, 0xC), 1, Path, 0xA);
				OrvelSymbol* Page = AddUiSymbol(Doc, ORVEL_SYMBOL_PAGE, 1);
				AddUiPlacing(*Page, 1, Path, 7, true);
				AddUiPlacing(*Page, 2, Path, 0xA);
				AddUiPlacing(*Page, 3, Path, 0xC);
				// A list whose item places the list's own symbol, an edit box
				// whose frame does.
				OrvelSymbol* Listed = AddUiSymbol(Doc, ORVEL_SYMBOL_BUTTON, 0xD);
				SetUiReference(UiElement<OrvelListElement>(AddUiInstance(*Listed, ORVEL_KIND_LIST, 1)).ItemHolder, Path, 0xD);
				SetUiReference(UiElement<OrvelEditBoxElement>(AddUiInstance(*Listed, ORVEL_KIND_EDITBOX, 2)).FrameHolder, Path, 0xD);
				AddUiPlacing(*Page, 4, Path, 0xD);
			},
			&Read);
		OrvelProject* Document = Scope.Open("ORVEL/A.mgb");
		ASSERT_NE(Document, nullptr);
		EXPECT_EQ(Read.Failures, 5u) << "S's own holder, both of A and B's, the list's and the edit box's";
		OrvelSymbol* S = Document->FindPage(7);
		EXPECT_EQ(PlacingHolder(S, 0).Symbol, nullptr);
		EXPECT_EQ(PlacingHolder(S, 0).Document, nullptr);
		EXPECT_EQ(PlacingHolder(Document->FindPage(0xA), 0).Symbol, nullptr);
		EXPECT_EQ(PlacingHolder(Document->FindPage(0xB), 0).Symbol, nullptr);
		EXPECT_EQ(PlacingHolder(Document->FindPage(0xC), 0).Symbol, Document->FindPage(0xA)) << "off the loop";
		OrvelSymbol* Page = Document->FindPage(1);
		for (INT Index = 0; Index < 4; Index++)
			EXPECT_NE(PlacingHolder(Page, Index).Symbol, nullptr);
		// The page's copy of S: made from what is left, so it ends.
		ASSERT_EQ(UiCopiesOf(Document).size(), 1u);
		EXPECT_EQ(PlacingHolder(Page, 0).Symbol, UiCopiesOf(Document)[0].Copy);

		PlayPage(Scope, Page);
		Scope.Runtime().CloseDocument(&Document);
	}
	EXPECT_EQ(Count.Live, 0);
}

TEST(UiPlacementCheck, APlacementDeeperThanTheDrawContextHoldsIsCleared)
{
	FUiRuntimeScope Scope;
	FUiRead Read;
	FUiTestElement* Leaf = nullptr;
	// Symbol k places symbol k - 1 (symbol 1 the leaf): symbol k's tree is
	// k levels deep. The page places symbols 9 and 10.
	Scope.Reader.Fill = UiReadAs(
		[&Leaf](OrvelProject& Doc) {
			OrvelSymbol* First = AddUiSymbol(Doc, ORVEL_SYMBOL_AREA, 0x101);
			OrvelInstance* Drawn = new OrvelInstance(Leaf = new FUiTestElement(ORVEL_KIND_PLACEHOLDER));
			Drawn->AddKeyframe(MakeUiKeyframeFor(ORVEL_KIND_PLACEHOLDER, 0));
			First->AddInstance(Drawn);
			for (DWORD Level = 2; Level <= 11; Level++)
				AddUiPlacing(*AddUiSymbol(Doc, ORVEL_SYMBOL_AREA, 0x100 + Level), 1, "ORVEL/A.mgb", 0x100 + Level - 1);
			OrvelSymbol* Page = AddUiSymbol(Doc, ORVEL_SYMBOL_PAGE, 1);
			AddUiPlacing(*Page, 1, "ORVEL/A.mgb", 0x100 + ORVEL_MAX_NESTING);
			AddUiPlacing(*Page, 2, "ORVEL/A.mgb", 0x100 + ORVEL_MAX_NESTING + 1);
		},
		&Read);
	OrvelProject* Document = Scope.Open("ORVEL/A.mgb");
	ASSERT_NE(Document, nullptr);
	// Symbol 11's holder (its symbol 10 levels deep) and the page's of 10.
	EXPECT_EQ(Read.Failures, 2u);
	EXPECT_EQ(PlacingHolder(Document->FindPage(0x10B), 0).Symbol, nullptr);
	EXPECT_NE(PlacingHolder(Document->FindPage(0x10A), 0).Symbol, nullptr);
	OrvelSymbol* Page = Document->FindPage(1);
	EXPECT_NE(PlacingHolder(Page, 0).Symbol, nullptr);
	EXPECT_EQ(PlacingHolder(Page, 1).Symbol, nullptr);
	// What is kept is what the page draws: the leaf, nine levels down.
	Scope.Stack().PushPage(static_cast<OrvelPage*>(Page), true, 0);
	Scope.Stack().Draw();
	EXPECT_EQ(Leaf->Draws, 1);
	Scope.Stack().PopPage(false, 0);
}

TEST(UiPlacementCheck, APlacementPastTheBoundOfPlacedInstancesIsCleared)
{
	FUiRuntimeScope Scope;
	FUiRead Read;
	// Each level holds 16 instances, each placing the level below: 16, 272,
	// 4368 instances, and the top would hold 16 + 16 x 4368. Its first 15
	// placements make exactly the bound.
	Scope.Reader.Fill = UiReadAs(
		[](OrvelProject& Doc) {
			OrvelSymbol* Bottom = AddUiSymbol(Doc, ORVEL_SYMBOL_AREA, 0x200);
			for (DWORD Id = 1; Id <= 16; Id++)
				AddUiInstance(*Bottom, ORVEL_KIND_PLACEHOLDER, Id);
			for (DWORD Level = 1; Level <= 3; Level++)
			{
				OrvelSymbol* Symbol = AddUiSymbol(Doc, ORVEL_SYMBOL_AREA, 0x200 + Level);
				for (DWORD Id = 1; Id <= 16; Id++)
					AddUiPlacing(*Symbol, Id, "ORVEL/A.mgb", 0x200 + Level - 1);
			}
		},
		&Read);
	static_assert(16 + 15 * (16 + 16 * (16 + 16 * 16)) == ORVEL_MAX_PLACED_INSTANCES, "the fixture's sizes");
	OrvelProject* Document = Scope.Open("ORVEL/A.mgb");
	ASSERT_NE(Document, nullptr);
	EXPECT_EQ(Read.Failures, 1u);
	OrvelSymbol* Top = Document->FindPage(0x203);
	for (INT Index = 0; Index < 15; Index++)
		EXPECT_NE(PlacingHolder(Top, Index).Symbol, nullptr) << Index;
	EXPECT_EQ(PlacingHolder(Top, 15).Symbol, nullptr);
}
