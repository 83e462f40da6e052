/*
 * Checks what opening a document does to its symbol holders and its image and text-style pointers.
 * A test sets the reader's Fill to a function that builds the document in memory, and Scope.Open
 * then runs it and links the result; an FUiRead passed along receives the count of failures.
 * First.mgb has to be open before Second.mgb, whose references name it. The fill functions store
 * pointers to what they build in locals of the test, which are compared after Open returns.
 */
#include "tests/ui/support/UiDocuments.h"
#include "ui/document/SymbolRef.h"
#include "ui/element/ElementKind.h"
#include "ui/font/Font.h"

#include <gtest/gtest.h>
#include <vector>

// Linking a document as the reader does at the end of its read: holders
// resolved among the open documents and left without their references,
// image and text-style pointers kept only when an open document holds
// them, an edit box's caret hidden.
namespace
{
	// The two ids differ, so a symbol looked up in the wrong document is not found by accident.
	constexpr DWORD FirstSymbolId = 0x10;
	constexpr DWORD OwnSymbolId = 0x20;

	// Leaves its own Fill in the reader, so a test must set a new one before it opens the second
	// document, or that one would be given the same content. No FUiRead is passed here: the
	// failures a test counts come from the second document alone.
	OrvelProject* OpenFirst(FUiRuntimeScope& Scope)
	{
		Scope.Reader.Fill = UiReadAs([](OrvelProject& Document) { AddUiSymbol(Document, ORVEL_SYMBOL_AREA, FirstSymbolId); });
		return Scope.Open("ORVEL/First.mgb");
	}
}

TEST(UiLinkVisitor, HoldersResolveAmongTheOpenDocuments)
{
	// Indexes into the Documents array below. The table is written before a document exists, so a
	// case names the one it expects by number; NONE selects the null entry.
	enum
	{
		NONE,
		FIRST,
		SECOND
	};
	const struct
	{
		const char* Name;
		const char* Path;
		DWORD Id;
		INT Document;
		// Whether the holder ends with a symbol. This is separate from the document: id 0x99 in
		// First.mgb keeps the document without a symbol and counts one failure, while id 0 with
		// the same path gives the same holder and counts none.
		bool Symbol;
		DWORD Failures;
	} Cases[] = {
		{"a symbol of an earlier document by its path", "ORVEL/First.mgb", FirstSymbolId, FIRST, true, 0},
		{"the path compared as the host compares paths", "orvel/FIRST.MGB", FirstSymbolId, FIRST, true, 0},
		{"a document that is not open", "ORVEL/Closed.mgb", FirstSymbolId, NONE, false, 1},
		{"an open document without the id", "ORVEL/First.mgb", 0x99, FIRST, false, 1},
		{"id 0 and no path: nothing, and no failure", "", 0, NONE, false, 0},
		{"id 0 and an open document's path: the document alone", "ORVEL/First.mgb", 0, FIRST, false, 0},
		{"the document being read by its own path", "ORVEL/Second.mgb", OwnSymbolId, SECOND, true, 0},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// A new runtime for each case, so documents opened by one case cannot resolve the paths of
		// the next.
		FUiRuntimeScope Scope;
		OrvelProject* First = OpenFirst(Scope);
		OrvelAreaElement* Area = nullptr;
		FUiRead Read;
		Scope.Reader.Fill = UiReadAs(
			[&](OrvelProject& Document) {
				// The last case refers to this symbol by the path under which the document is
				// being opened, so the document must be found although its own Open has not
				// returned yet.
				AddUiSymbol(Document, ORVEL_SYMBOL_AREA, OwnSymbolId);
				Area = &AddUiPlacing(*AddUiSymbol(Document, ORVEL_SYMBOL_PAGE, 1), 1, Case.Path, Case.Id);
			},
			&Read);
		OrvelProject* Second = Scope.Open("ORVEL/Second.mgb");
		ASSERT_NE(Second, nullptr);
		OrvelProject* const Documents[] = {nullptr, First, Second};
		EXPECT_EQ(Area->Holder.Document, Documents[Case.Document]);
		// The expected document is dereferenced when Symbol is true, so such a case must not name
		// NONE.
		if (Case.Symbol)
			EXPECT_EQ(Area->Holder.Symbol, Documents[Case.Document]->FindPage(Case.Id));
		else
			EXPECT_EQ(Area->Holder.Symbol, nullptr);
		EXPECT_EQ(Read.Failures, Case.Failures);
		// Checked for failed cases as well as resolved ones: an unknown id or a closed document
		// also leaves no path behind in the holder.
		EXPECT_EQ(Area->Holder.Reference.Path, nullptr) << "the reference is destroyed";
	}
}

TEST(UiLinkVisitor, EveryHolderAndResourcePointerOfADocumentIsLinked)
{
	FUiRuntimeScope Scope;
	OrvelImage* FirstImage = nullptr;
	OrvelTextStyle* FirstStyle = nullptr;
	Scope.Reader.Fill = UiReadAs(
		[&](OrvelProject& Document) {
			AddUiSymbol(Document, ORVEL_SYMBOL_AREA, FirstSymbolId);
			// The image and the style are kept in locals for the second fill, which points
			// elements at them. They count as held by an open document because First.mgb stays
			// open for the whole test.
			FirstImage = GetFactorySet()->CreateImage();
			Document.AddImage(FirstImage);
			FirstStyle = new OrvelTextStyle();
			Document.AddTextStyle(FirstStyle);
		});
	ASSERT_NE(Scope.Open("ORVEL/First.mgb"), nullptr);

	// A second document whose every holder names the first's symbol, with
	// pointers to images and text styles of its own, of the first, and of
	// none (objects no open document holds).
	std::vector<OrvelSymbolHolder*> Holders;
	OrvelImage* OwnImage = nullptr;
	OrvelTextStyle* OwnStyle = nullptr;
	// These two live on the test's stack and are not added to a document. Declared after Scope,
	// they are destroyed before it, so a pointer to them left in the second document would dangle
	// while the runtime shuts down; the checks below expect those pointers to be null.
	FUiTestImage StrayImage;
	OrvelTextStyle StrayStyle;
	OrvelImageElement *OwnPicture = nullptr, *FirstPicture = nullptr, *StrayPicture = nullptr;
	OrvelText *OwnText = nullptr, *FirstText = nullptr, *StrayText = nullptr;
	OrvelAreaElement* StrayDefault = nullptr;
	OrvelSymbol* Caret = nullptr;
	FUiRead Read;
	const char* Path = "ORVEL/First.mgb";
	Scope.Reader.Fill = UiReadAs(
		[&](OrvelProject& Document) {
			OwnImage = GetFactorySet()->CreateImage();
			Document.AddImage(OwnImage);
			OwnStyle = new OrvelTextStyle();
			Document.AddTextStyle(OwnStyle);
			OrvelSymbol* Page = AddUiSymbol(Document, ORVEL_SYMBOL_PAGE, 1);
			// These placings become the page's instances 0, 1 and 2, in this order. Later steps
			// rely on it: index 2, the button, takes the listener, and index 0, the area, takes a
			// default image.
			for (INT Kind : {ORVEL_KIND_AREAINST, ORVEL_KIND_AUTONOMOUSAREAINST, ORVEL_KIND_BUTTONINST})
				Holders.push_back(&AddUiPlacing(*Page, 10 + Kind, Path, FirstSymbolId, false, false, Kind).Holder);
			OrvelListElement& List = UiElement<OrvelListElement>(AddUiInstance(*Page, ORVEL_KIND_LIST, 20));
			for (OrvelSymbolHolder* Holder : {&List.ItemHolder, &List.PreviousHolder, &List.NextHolder})
			{
				SetUiReference(*Holder, Path, FirstSymbolId);
				Holders.push_back(Holder);
			}
			// The caret is a symbol of this document, marked visible, with
			// a hidden instance.
			Caret = AddUiSymbol(Document, ORVEL_SYMBOL_AREA, 0x30);
			AddUiInstance(*Caret, ORVEL_KIND_RECTSHAPE, 1)->SetVisible(false);
			AddUiInstance(*Caret, ORVEL_KIND_RECTSHAPE, 2);
			OrvelEditBoxElement& EditBox = UiElement<OrvelEditBoxElement>(AddUiInstance(*Page, ORVEL_KIND_EDITBOX, 21));
			SetUiReference(EditBox.FrameHolder, Path, FirstSymbolId);
			// The caret holder names the document being read, not First.mgb. It is left out of
			// Holders, whose entries are all expected to reach the first document's symbol, and is
			// checked separately.
			SetUiReference(EditBox.CaretHolder, "ORVEL/Second.mgb", 0x30);
			Holders.push_back(&EditBox.FrameHolder);
			// Keyframe actions of every kind, and a handler's.
			OrvelInstance* Keyed = AddUiInstance(*Page, ORVEL_KIND_RECTSHAPE, 22);
			OrvelKeyframe* Keyframe = MakeUiKeyframeFor(ORVEL_KIND_RECTSHAPE, 0);
			for (INT Kind : {ORVEL_ACTION_GOTOFRAME, ORVEL_ACTION_STOP, ORVEL_ACTION_CONTINUE, ORVEL_ACTION_PUSHPAGE, ORVEL_ACTION_POPPAGE})
			{
				OrvelAction* Action = MakeUiAction(Kind, Path, FirstSymbolId);
				// Four of the five kinds are expected to have a target holder, the 4u in the size
				// check below. The one without is still added to the keyframe, so linking has to
				// pass over it.
				if (OrvelSymbolHolder* Target = UiActionTarget(Action))
					Holders.push_back(Target);
				Keyframe->AddAction(Action);
			}
			Keyed->AddKeyframe(Keyframe);
			OrvelActionEventHandler* Handler = GetFactorySet()->CreateActionHandler(ORVEL_LISTENER_ACTIONEVENTHANDLER);
			for (INT Event : {ORVEL_EVENT_ACTIVATE, ORVEL_EVENT_MOUSELEAVE})
			{
				OrvelAction* Action = MakeUiAction(ORVEL_ACTION_PUSHPAGE, Path, FirstSymbolId);
				// The target is pushed without a null check, so the action kind used here must be
				// one that has a target.
				Holders.push_back(UiActionTarget(Action));
				Handler->AddAction(Action, Event);
			}
			Page->GetInstance(2)->AsInteractive()->AddListener(Handler);
			// Resource pointers.
			OwnPicture = &UiElement<OrvelImageElement>(AddUiInstance(*Page, ORVEL_KIND_IMAGE, 30));
			OwnPicture->Image = OwnImage;
			FirstPicture = &UiElement<OrvelImageElement>(AddUiInstance(*Page, ORVEL_KIND_IMAGE, 31));
			FirstPicture->Image = FirstImage;
			StrayPicture = &UiElement<OrvelImageElement>(AddUiInstance(*Page, ORVEL_KIND_IMAGE, 32));
			StrayPicture->Image = &StrayImage;
			OwnText = &UiElement<OrvelText>(AddUiInstance(*Page, ORVEL_KIND_TEXT, 33));
			OwnText->Style = OwnStyle;
			FirstText = &UiElement<OrvelText>(AddUiInstance(*Page, ORVEL_KIND_TEXT, 34));
			FirstText->Style = FirstStyle;
			StrayText = &UiElement<OrvelText>(AddUiInstance(*Page, ORVEL_KIND_TEXT, 35));
			StrayText->Style = &StrayStyle;
			// With an empty path and id 0 the holder itself counts no failure, as the first test's
			// table shows. The one failure from this element is then its default image.
			StrayDefault = &AddUiPlacing(*Page, 36, "", 0);
			StrayDefault->DefaultImage = &StrayImage;
			static_cast<OrvelAreaElement&>(*Page->GetInstance(0)->Element).DefaultImage = FirstImage;
		},
		&Read);
	OrvelProject* Second = Scope.Open("ORVEL/Second.mgb");
	ASSERT_NE(Second, nullptr);
	OrvelSymbol* Target = Scope.Runtime().GetDocuments().front()->FindPage(FirstSymbolId);
	// Three placings, three list holders, the edit box's frame, four keyframe targets and two
	// handler targets make 13. Without this check, a holder missing from the list would go
	// untested unnoticed.
	ASSERT_EQ(Holders.size(), 3u + 3u + 1u + 4u + 2u);
	for (OrvelSymbolHolder* Holder : Holders)
	{
		EXPECT_EQ(Holder->Symbol, Target);
		EXPECT_EQ(Holder->Reference.Path, nullptr);
	}
	// FindInstance takes the instance's id, 21 here, while GetInstance takes its index on the
	// page.
	OrvelEditBoxElement& EditBox = static_cast<OrvelEditBoxElement&>(*Second->FindPage(1)->FindInstance(21)->Element);
	EXPECT_EQ(EditBox.CaretHolder.Symbol, Caret);
	EXPECT_EQ(EditBox.CaretHolder.Reference.Path, nullptr);
	EXPECT_FALSE(Caret->IsVisible()) << "the caret hidden though the document marks it visible";
	EXPECT_FALSE(Caret->GetInstance(0)->IsVisible());
	EXPECT_TRUE(Caret->GetInstance(1)->IsVisible()) << "its instances keep their own bits";

	EXPECT_EQ(OwnPicture->Image, OwnImage);
	EXPECT_EQ(FirstPicture->Image, FirstImage);
	EXPECT_EQ(StrayPicture->Image, nullptr);
	EXPECT_EQ(OwnText->Style, OwnStyle);
	EXPECT_EQ(FirstText->Style, FirstStyle);
	EXPECT_EQ(StrayText->Style, nullptr);
	EXPECT_EQ(StrayDefault->DefaultImage, nullptr);
	EXPECT_EQ(static_cast<OrvelAreaElement&>(*Second->FindPage(1)->GetInstance(0)->Element).DefaultImage, FirstImage);
	// StrayPicture, StrayText and StrayDefault add one failure each. The 13 listed holders, the
	// caret's and the empty one add none, so a higher count means that a valid reference was
	// rejected.
	EXPECT_EQ(Read.Failures, 3u) << "one image, one text style, one default image";
}
