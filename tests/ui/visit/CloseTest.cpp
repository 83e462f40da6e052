/*
 * Opens two documents, fills the second with references into the first, closes the first and then
 * keeps using the second. Reader.Fill supplies the content of the next document to be opened, so
 * it is replaced between the two Open calls. Held keeps pointers to objects of the second
 * document, which stay valid after the close and can be checked for cleared references. The last
 * test closes a document that nothing refers to and expects the other to be unchanged.
 */
#include "tests/ui/support/UiDocuments.h"
#include "tests/support/CountingAllocator.h"
#include "ui/control/ControlKeys.h"
#include "ui/text/StringTable.h"

#include <gtest/gtest.h>

// Closing a document that another open document refers to: the copies the
// other made in it are released first, and every holder, image pointer,
// text style, string entry and measuring font of the other that lies in it
// is cleared, so the other draws, steps and takes keys on without it.
namespace
{
	constexpr DWORD PlacedId = 0x50;
	constexpr DWORD ImageId = 0x60;
	constexpr DWORD TableId = 0x70;
	constexpr DWORD EntryId = 0x71;

	// What the second document holds of the first.
	struct FHeld
	{
		OrvelAreaElement* Plain = nullptr;
		OrvelAreaElement* Copied = nullptr;
		OrvelImageElement* Picture = nullptr;
		OrvelAreaElement* WithDefault = nullptr;
		OrvelText* Styled = nullptr;
		OrvelText* Entry = nullptr;
		OrvelSymbolHolder* KeyframeTarget = nullptr;
		OrvelSymbolHolder* HandlerTarget = nullptr;
		OrvelEditBoxElement* EditBox = nullptr;
		OrvelInstance* EditInstance = nullptr;
		OrvelTextStyle* LocalFontStyle = nullptr;
		OrvelTextStyle* OnlyFirstsFontStyle = nullptr;
		OrvelTextStyle* BothFontStyle = nullptr;
	};

	// The cache returns one font for a given name, and each document that adds it as a shared
	// resource holds it separately. The font therefore lives until the last such document lets go
	// of it.
	OrvelFont* SharedFont(OrvelProject& Document, const char* Name)
	{
		OrvelFont* Font = GetResourceCache()->Acquire(Name, "Menu.mft", ORVEL_FONT_PIXMAP, &Document);
		Document.AddSharedResource(Font);
		return Font;
	}

	// Only the pointer is stored in the style. Using a font here does not register it with the
	// document, so a style alone does not keep its font alive.
	OrvelTextStyle* AddStyle(OrvelProject& Document, const char* Name, OrvelFont* Font)
	{
		OrvelTextStyle* Style = new OrvelTextStyle();
		Style->Name = Name;
		Style->Font = Font;
		Document.AddTextStyle(Style);
		return Style;
	}
}

TEST(UiCloseDocument, ClosingADocumentOthersReferToClearsTheirReferences)
{
	FCountingAllocator Count;
	{
		FUiRuntimeScope Scope;
		OrvelFont* LocalFont = nullptr;
		OrvelFont* OnlyFirsts = nullptr;
		OrvelFont* Both = nullptr;
		OrvelTextStyle* Title = nullptr;
		OrvelSymbol* Placed = nullptr;
		Scope.Reader.Fill = UiReadAs(
			[&](OrvelProject& Doc) {
				Doc.SetName("First");
				LocalFont = new FUiTestFont(Scope.FontLoads);
				Doc.AddLocalResource("Local", LocalFont);
				OnlyFirsts = SharedFont(Doc, "OnlyFirsts");
				Both = SharedFont(Doc, "Both");
				Title = AddStyle(Doc, "Title", LocalFont);
				OrvelImage* Image = GetFactorySet()->CreateImage();
				Image->Id = ImageId;
				Doc.AddImage(Image);
				OrvelStringTable* Table = GetFactorySet()->CreateStringTable();
				Table->Id = TableId;
				OrvelStringEntry* Entry = GetFactorySet()->CreateStringEntry();
				Entry->Id = EntryId;
				Entry->Text = u"Hello";
				Table->AddEntry(Entry);
				Doc.SetStringTable(Table);
				Placed = AddUiSymbol(Doc, ORVEL_SYMBOL_AREA, PlacedId);
				AddUiInstance(*Placed, ORVEL_KIND_RECTSHAPE, 1);
				AddUiInstance(*Placed, ORVEL_KIND_PLACEHOLDER, 2, true);
			});
		OrvelProject* First = Scope.Open("ORVEL/A.mgb");
		ASSERT_NE(First, nullptr);

		FHeld Held;
		FUiRead Read;
		Scope.Reader.Fill = UiReadAs(
			[&](OrvelProject& Doc) {
				const char* Path = "ORVEL/A.mgb";
				// The result is not needed; the call gives the second document its own hold on
				// Both. It makes no such call for OnlyFirsts, so that font goes away with the
				// first document and the style using it must be cleared.
				SharedFont(Doc, "Both");
				Held.LocalFontStyle = AddStyle(Doc, "Body", LocalFont);
				Held.OnlyFirstsFontStyle = AddStyle(Doc, "Caption", OnlyFirsts);
				Held.BothFontStyle = AddStyle(Doc, "Legend", Both);
				OrvelSymbol* Page = AddUiSymbol(Doc, ORVEL_SYMBOL_PAGE, 1);
				Held.Plain = &AddUiPlacing(*Page, 1, Path, PlacedId);
				// Of the two placings of the same symbol, this one gets a copy of its own while
				// Plain points at the original. The single entry in UiCopiesOf, checked below, is
				// this copy.
				Held.Copied = &AddUiPlacing(*Page, 2, Path, PlacedId, true);
				Held.Picture = &UiElement<OrvelImageElement>(AddUiInstance(*Page, ORVEL_KIND_IMAGE, 3));
				Held.Picture->Image = First->FindResource(ImageId);
				Held.WithDefault = &AddUiPlacing(*Page, 4, "", 0);
				Held.WithDefault->DefaultImage = First->FindResource(ImageId);
				Held.Styled = &UiElement<OrvelText>(AddUiInstance(*Page, ORVEL_KIND_TEXT, 5));
				Held.Styled->Style = Title;
				Held.Entry = &UiElement<OrvelText>(AddUiInstance(*Page, ORVEL_KIND_TEXT, 6));
				// The second document has no string table, so the ids can only be found in the
				// first one, which is still open.
				Held.Entry->SetStringEntry({TableId, EntryId});
				OrvelInstance* Keyed = AddUiInstance(*Page, ORVEL_KIND_RECTSHAPE, 7);
				OrvelKeyframe* Keyframe = MakeUiKeyframeFor(ORVEL_KIND_RECTSHAPE, 0);
				OrvelAction* Goto = MakeUiAction(ORVEL_ACTION_GOTOFRAME, Path, PlacedId);
				Held.KeyframeTarget = UiActionTarget(Goto);
				Keyframe->AddAction(Goto);
				Keyed->AddKeyframe(Keyframe);
				// A button whose activation continues the first's symbol.
				OrvelInteractiveInstance* Button = AddUiInstance(*Page, ORVEL_KIND_BUTTONINST, 8)->AsInteractive();
				OrvelActionEventHandler* Handler = GetFactorySet()->CreateActionHandler(ORVEL_LISTENER_ACTIONEVENTHANDLER);
				OrvelAction* Continue = MakeUiAction(ORVEL_ACTION_CONTINUE, Path, PlacedId);
				Held.HandlerTarget = UiActionTarget(Continue);
				Handler->AddAction(Continue, ORVEL_EVENT_ACTIVATE);
				Button->AddListener(Handler);
				// An edit box whose frame (of this document) shows a text in
				// the first's style.
				OrvelSymbol* Frame = AddUiSymbol(Doc, ORVEL_SYMBOL_BUTTON, 0x90);
				OrvelText& FrameText = UiElement<OrvelText>(AddUiInstance(*Frame, ORVEL_KIND_TEXT, 1));
				FrameText.Style = Title;
				Held.EditInstance = AddUiInstance(*Page, ORVEL_KIND_EDITBOX, 9);
				Held.EditBox = &UiElement<OrvelEditBoxElement>(Held.EditInstance);
				SetUiReference(Held.EditBox->FrameHolder, "ORVEL/B.mgb", 0x90);
			},
			&Read);
		OrvelProject* Second = Scope.Open("ORVEL/B.mgb");
		ASSERT_NE(Second, nullptr);
		EXPECT_EQ(Read.Failures, 0u);
		ASSERT_EQ(UiCopiesOf(Second).size(), 1u);
		EXPECT_EQ(UiCopiesOf(Second)[0].Document, First) << "the copy lies in the first document";
		EXPECT_EQ(Held.Copied->Holder.Symbol, UiCopiesOf(Second)[0].Copy);
		EXPECT_EQ(Held.Entry->GetShownString(), u"Hello");
		OrvelPage* Page = static_cast<OrvelPage*>(Second->FindPage(1));
		// The page has to be updated and drawn before the close, because the edit box line takes
		// over its font only while running. Otherwise Line.Font would already be null and the
		// check after the close would prove nothing.
		Scope.Stack().PushPage(Page, true, 0);
		Scope.Stack().Update(33);
		Scope.Stack().Draw();
		ASSERT_EQ(Held.EditBox->Line.Font, LocalFont) << "the line measures with the frame text's font";

		// Pointers such as Title, Placed and LocalFont refer to objects of the first document and
		// must not be followed from here on. Both may still be compared, since the second document
		// keeps that font.
		Scope.Runtime().CloseDocument(&First);
		for (OrvelSymbolHolder* Holder : {&Held.Plain->Holder, &Held.Copied->Holder, Held.KeyframeTarget, Held.HandlerTarget})
		{
			EXPECT_EQ(Holder->Symbol, nullptr);
			EXPECT_EQ(Holder->Document, nullptr);
		}
		EXPECT_TRUE(UiCopiesOf(Second).empty()) << "the copy made in the first was released";
		EXPECT_EQ(Held.Picture->Image, nullptr);
		EXPECT_EQ(Held.WithDefault->DefaultImage, nullptr);
		EXPECT_EQ(Held.Styled->Style, nullptr);
		EXPECT_EQ(Held.Entry->StringEntry, nullptr);
		EXPECT_EQ(Held.EditBox->Line.Font, nullptr);
		EXPECT_EQ(Held.LocalFontStyle->Font, nullptr);
		EXPECT_EQ(Held.OnlyFirstsFontStyle->Font, nullptr);
		EXPECT_EQ(Held.BothFontStyle->Font, Both) << "a shared font the second holds too lives on";
		EXPECT_EQ(Held.EditBox->FrameHolder.Symbol, Second->FindPage(0x90)) << "the second's own";

		// Drawn, stepped, typed into and pressed without the first.
		for (INT Step = 0; Step < 2; Step++)
		{
			Scope.Stack().Update(33);
			Scope.Stack().Draw();
		}
		// Typing goes through the edit box whose measuring font was just cleared, and the
		// character must still be accepted and stored.
		Page->SetFocus(Held.EditInstance);
		OrvelEvent Typed;
		Typed.Code = ORVEL_KEY_CHARACTER;
		Typed.Character = u'x';
		EXPECT_EQ(Page->KeyDown(&Typed), 1);
		EXPECT_EQ(Held.EditBox->GetText(), u"x");
		Page->SetFocus(Page->FindInstance(8));
		// The cross key goes to the button whose handler holds the Continue action with an emptied
		// target. Nothing is compared afterwards; the calls only have to return without following
		// the lost symbol.
		OrvelEvent Cross;
		Cross.Code = ORVEL_KEY_CROSS;
		Page->KeyDown(&Cross);
		Page->KeyUp(&Cross);
		// The stack still holds a page of the second document, so it is popped before that
		// document is closed.
		Scope.Stack().PopPage(false, 0);
		Scope.Runtime().CloseDocument(&Second);
	}
	// The inner block has ended, so the runtime and everything it owned are gone before the live
	// allocations are counted. Checked inside the block, the count would include the scope.
	EXPECT_EQ(Count.Live, 0);
}

TEST(UiCloseDocument, ADocumentNothingRefersToClosesAsBefore)
{
	FUiRuntimeScope Scope;
	Scope.Reader.Fill = UiReadAs([](OrvelProject& Doc) { AddUiInstance(*AddUiSymbol(Doc, ORVEL_SYMBOL_AREA, PlacedId), ORVEL_KIND_RECTSHAPE, 1, true); });
	OrvelProject* First = Scope.Open("ORVEL/A.mgb");
	OrvelAreaElement* Own = nullptr;
	Scope.Reader.Fill = UiReadAs(
		[&Own](OrvelProject& Doc) {
			AddUiInstance(*AddUiSymbol(Doc, ORVEL_SYMBOL_AREA, PlacedId), ORVEL_KIND_RECTSHAPE, 1, true);
			// The path names the document being read, so the placing refers to a symbol of its own
			// document and the copy is made there too. The first document has a symbol with the
			// same id, which must not be confused with it.
			Own = &AddUiPlacing(*AddUiSymbol(Doc, ORVEL_SYMBOL_PAGE, 1), 1, "ORVEL/B.mgb", PlacedId, true);
		});
	OrvelProject* Second = Scope.Open("ORVEL/B.mgb");
	OrvelSymbol* Copy = Own->Holder.Symbol;
	ASSERT_EQ(UiCopiesOf(Second).size(), 1u);
	Scope.Runtime().CloseDocument(&First);
	EXPECT_EQ(Own->Holder.Symbol, Copy);
	EXPECT_EQ(Own->Holder.Document, Second);
	EXPECT_EQ(UiCopiesOf(Second).size(), 1u);
	// The three are the area symbol, the page and the copy, so closing the first document has
	// removed nothing here.
	EXPECT_EQ(Second->GetSymbolCount(), 3);
}
