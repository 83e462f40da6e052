/*
 * Types, clicks and moves the focus in an edit box and compares its text, visible window, caret
 * and log with fixed strings. Key sends a key down through the page, Press a whole key, and Click
 * goes straight to the element. The window First-End is half open and follows the caret, measured
 * on the displayed characters, which a mask replaces. Expected numbers follow from the 40 pixel
 * line and the recording font's widths. Each case gets a new page inside its own runtime scope.
 */
#include "tests/ui/support/UiControls.h"
#include "tests/ui/support/UiText.h"
#include "ui/element/ElementKind.h"
#include "ui/element/TimeMode.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace
{
	// An edit box (1) above a button (2), its maximum length 8; the frame
	// symbol holds a left-aligned text 40 pixels wide over the recording
	// font (letters 8, a blank 6, '.' 4: five letters fit), the caret
	// symbol a placeholder, hidden as the link leaves it.
	struct FEditPage : FUiControlPage
	{
		FUiTextStyle Body;
		OrvelEditBoxElement& Edit;
		OrvelButtonSymbol* Frame;
		OrvelSymbol* Caret;

		FEditPage()
			: FUiControlPage({ORVEL_KIND_EDITBOX, ORVEL_KIND_BUTTONINST}),
			  Edit(Element<OrvelEditBoxElement>(1)),
			  Frame(static_cast<OrvelButtonSymbol*>(GetFactorySet()->CreateSymbol(ORVEL_SYMBOL_BUTTON))),
			  Caret(GetFactorySet()->CreateSymbol(ORVEL_SYMBOL_AREA))
		{
			OrvelInstance* Label = GetFactorySet()->CreateInstance(ORVEL_KIND_TEXT);
			OrvelText& Text = static_cast<OrvelText&>(*Label->Element);
			Text.Style = &Body.Style;
			UiTextVisual(Text).Box = {0, 40, 0, 10};
			Frame->AddInstance(Label);
			Document->AddSymbol(Frame);
			Caret->AddInstance(GetFactorySet()->CreateInstance(ORVEL_KIND_PLACEHOLDER));
			Caret->SetVisible(false, false);
			Document->AddSymbol(Caret);
			Edit.MaxLength = 8;
			Edit.FrameHolder.Symbol = Frame;
			Edit.CaretHolder.Symbol = Caret;
			Edit.CaretHolder.TimeMode = OrvelTimeModes::Get(ORVEL_TIME_INDEPENDENT);
			// The line is measured once the frame with its text is in place, as width and font
			// come from there. The focus follows last, so editing begins on a measured line.
			Edit.UpdateLineMetrics();
			Link(1, ORVEL_DIRECTION_DOWN, 2);
			Link(2, ORVEL_DIRECTION_UP, 1);
			Focus(1);
		}

		INT Key(DWORD Code, char16_t Character = 0)
		{
			// Sends a key down without its release, so typed text logs one "keydown 0" a character
			// and no keyup.
			OrvelEvent Event;
			Event.Code = Code;
			Event.Character = Character;
			return Page->KeyDown(&Event);
		}
		void Type(const char16_t* Text)
		{
			for (; *Text; Text++)
				Key(0, *Text);
		}
		INT Click(SWORD X)
		{
			OrvelEvent Event;
			Event.Point = {X, 5};
			return Edit.MouseDown(Control(1), &Event);
		}
		// The text, the visible window and the caret.
		std::string Shown()
		{
			OrvelWideString Visible;
			Edit.Line.GetVisibleText(Visible);
			return Narrow(Edit.GetText()) + " [" + Narrow(Visible) + "] " + std::to_string(Edit.Line.First) + "-" + std::to_string(Edit.Line.End) +
				" caret " + std::to_string(Edit.Line.Caret);
		}
		static std::string Narrow(const OrvelWideString& Text) { return std::string(Text.begin(), Text.end()); }
	};
}

// Each case answers what it saw.
TEST(UiEditBox, TypesCutsMasksAndScrollsItsLine)
{
	const struct
	{
		const char* Name;
		std::function<std::string(FEditPage&)> Run;
		const char* Expected;
	} Cases[] = {
		{"a ninth character is refused and counts as handled", [](FEditPage& Page) {
			 // Eight letters need 64 pixels and five fit into 40, so with the caret at 8 the
			 // window is 3-8. The ninth meets MaxLength: the answer is 1, but the text stays.
			 Page.Type(u"abcdefgh");
			 const std::string Answer = std::to_string(Page.Key(0, u'i'));
			 return Answer + " " + Page.Shown();
		 },
			"1 abcdefgh [defgh] 3-8 caret 8"},
		{"SetText keeps the first 8 of 12", [](FEditPage& Page) {
			 Page.Edit.SetText(u"abcdefghijkl");
			 return Page.Shown();
		 },
			"abcdefgh [defgh] 3-8 caret 8"},
		{"a mask shows one '*' a character", [](FEditPage& Page) {
			 Page.Edit.SetMaskChar(u'*');
			 Page.Type(u"abc");
			 return Page.Shown();
		 },
			"abc [***] 0-3 caret 3"},
		{"the window is measured on the mask", [](FEditPage& Page) {
			 // Eight dots take 8 * 4 = 32 pixels and fit whole, where the eight letters behind
			 // them would scroll.
			 Page.Edit.SetMaskChar(u'.');
			 Page.Type(u"abcdefgh");
			 return Page.Shown();
		 },
			"abcdefgh [........] 0-8 caret 8"},
		{"backspace at 0 and delete at the end change nothing", [](FEditPage& Page) {
			 Page.Type(u"ab");
			 Page.Key(36);
			 std::string Answers = std::to_string(Page.Key(8));
			 Page.Key(35);
			 Answers += std::to_string(Page.Key(46));
			 return Answers + " " + Page.Shown();
		 },
			"11 ab [ab] 0-2 caret 2"},
		{"backspace and delete inside the text", [](FEditPage& Page) {
			 // Left puts the caret at 3, backspace takes the c before it and leaves "abd" with the
			 // caret at 2, and delete takes the d after it.
			 Page.Type(u"abcd");
			 Page.Key(37);
			 Page.Key(8);
			 Page.Key(46);
			 return Page.Shown();
		 },
			"ab [ab] 0-2 caret 2"},
		{"typing past the width scrolls; Home shows the start", [](FEditPage& Page) {
			 Page.Type(u"abcdefg");
			 const std::string Typed = Page.Shown();
			 Page.Key(36);
			 return Typed + " / " + Page.Shown();
		 },
			"abcdefg [cdefg] 2-7 caret 7 / abcdefg [abcde] 0-5 caret 0"},
		{"right past the window's end scrolls it", [](FEditPage& Page) {
			 Page.Type(u"abcdefg");
			 Page.Key(36);
			 // From the window 0-5 the first five steps reach its end without scrolling; the sixth
			 // puts the caret at 6 and shifts the window by one to 1-6.
			 for (INT Step = 0; Step < 6; Step++)
				 Page.Key(39);
			 return Page.Shown();
		 },
			"abcdefg [bcdef] 1-6 caret 6"},
		{"triangle restores the text from when the focus arrived", [](FEditPage& Page) {
			 Page.Edit.SetText(u"old");
			 // Leaving and coming back makes "old" the text to return to; the constructor's focus
			 // found the box still empty. Typing then gives "older", which triangle undoes without
			 // giving up the focus.
			 Page.Focus(2);
			 Page.Focus(1);
			 Page.Type(u"er");
			 std::string Seen = Page.Press(48);
			 Seen += " " + Page.Shown();
			 return Seen + " focus " + Page.FocusName() + " | " + Page.Log;
		 },
			"1/0 old [old] 0-3 caret 3 focus 1 | 1 keydown 0, 1 keydown 0, 1 keydown 48, 1 escape, 1 keyup 48"},
		{"Enter keeps the text, activates once and moves down", [](FEditPage& Page) {
			 Page.Type(u"ab");
			 Page.Log.clear();
			 // Activate comes before killfocus and is not repeated by it: Enter has already ended
			 // the editing when the focus leaves.
			 std::string Seen = std::to_string(Page.Key(13));
			 Seen += " " + Page.Shown();
			 return Seen + " focus " + Page.FocusName() + (Page.Edit.IsEditing() ? " editing" : "") + " | " + Page.Log;
		 },
			"1 ab [ab] 0-2 caret 2 focus 2 | 1 keydown 13, 1 activate, 1 killfocus, 2 setfocus"},
		{"cross and the other menu keys are no keys of the edit box", [](FEditPage& Page) {
			 std::string Seen;
			 for (DWORD Key : {47, 49, 50})
				 Seen += Page.Press(Key) + " ";
			 // The expected text has two blanks before "[]": one ends the loop's last answer, the
			 // other follows the empty text in Shown.
			 Seen += Page.Shown();
			 return Seen + " | " + Page.Log;
		 },
			"0/0 0/0 0/0  [] 0-0 caret 0 | 1 keydown 47, 1 keyup 47, 1 keydown 49, 1 keyup 49, 1 keydown 50, 1 keyup 50"},
		{"down moves the focus, which commits the text with one Activate", [](FEditPage& Page) {
			 Page.Type(u"ab");
			 Page.Log.clear();
			 std::string Seen = Page.Press(40);
			 Seen += " " + Page.Shown();
			 return Seen + " focus " + Page.FocusName() + " | " + Page.Log;
		 },
			"1/1 ab [ab] 0-2 caret 2 focus 2 | 1 keydown 40, 1 activate, 1 killfocus, 2 setfocus, 2 keyup 40"},
		{"losing the focus some other way activates once", [](FEditPage& Page) {
			 Page.Type(u"ab");
			 Page.Log.clear();
			 // The page's own SetFocus is called so that the changes appear in the log. The second
			 // loss activates again, although nothing was typed in between.
			 Page.Page->SetFocus(Page.Control(2));
			 Page.Page->SetFocus(Page.Control(1));
			 Page.Page->SetFocus(Page.Control(2));
			 return Page.Shown() + " | " + Page.Log;
		 },
			"ab [ab] 0-2 caret 2 | 1 activate, 1 killfocus, 2 setfocus, 2 killfocus, 1 setfocus, 1 activate, 1 killfocus, 2 setfocus"},
		{"a click left of the first character by more than half a blank puts the caret at the end", [](FEditPage& Page) {
			 Page.Type(u"abc");
			 Page.Key(36);
			 // Half a blank is 6 / 2 = 3 pixels, so -4 lies beyond it and -3 does not. Home comes
			 // first, so the 3 cannot be a caret left over from typing.
			 Page.Click(-4);
			 const std::string Far = std::to_string(Page.Edit.Line.Caret);
			 Page.Click(-3);
			 return Far + " " + std::to_string(Page.Edit.Line.Caret);
		 },
			"3 0"},
		{"a click on a character's right half puts the caret after it", [](FEditPage& Page) {
			 Page.Type(u"abc");
			 std::string Seen;
			 // Letters are 8 wide with their middles at 4, 12 and 20: 3 stays before a, 4 is
			 // already after it, 13 is after b and 23 after c.
			 for (SWORD X : {3, 4, 13, 23})
			 {
				 Page.Click(X);
				 Seen += std::to_string(Page.Edit.Line.Caret);
			 }
			 return Seen;
		 },
			"0123"},
		{"the focus shows the frame's state and the caret, restarted", [](FEditPage& Page) {
			 auto Look = [&Page] { return UiShownState(Page.Edit.FrameTime) + (Page.Caret->IsVisible() ? " shown" : " hidden") + (Page.Caret->IsPlaying() ? " playing" : " still"); };
			 std::string Seen = Look();
			 Page.Focus(2);
			 Seen += " / " + Look();
			 Page.Caret->Time = 700;
			 Page.Focus(1);
			 return Seen + " / " + std::to_string(Page.Caret->Time);
		 },
			"SELECTED shown playing / ENABLED hidden still / 0"},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FUiRuntimeScope Scope;
		FEditPage Page;
		EXPECT_EQ(Case.Run(Page), Case.Expected);
	}
}

TEST(UiEditBox, DrawsTheVisibleTextThroughItsFrameAndTheCaretAfterIt)
{
	FUiRuntimeScope Scope;
	FEditPage Page;
	Page.Edit.SetMaskChar(u'*');
	Page.Type(u"abcdefg");
	// The two lefts move the caret from 7 to 5, still inside the window 2-7, so five stars are
	// drawn and the caret stands 5 - 2 = 3 characters in, at 3 * 8 = 24.
	Page.Key(37);
	Page.Key(37);
	Scope.Renderer().Translations.clear();
	Page.Edit.Draw();
	EXPECT_EQ(Page.Body.Font.Describe(), "*****@0,470");
	// The caret after the three characters before it in the window.
	ASSERT_FALSE(Scope.Renderer().Translations.empty());
	EXPECT_EQ(Scope.Renderer().Translations.back(), std::make_pair(24.0f, 10.0f));
	EXPECT_EQ(GetDrawContext()->TextTop, 0) << "the override is popped";
}

TEST(UiEditBox, ACopiedMaskedBoxStaysMasked)
{
	FUiRuntimeScope Scope;
	FEditPage Page;
	Page.Edit.SetMaskChar(u'*');
	Page.Edit.SetText(u"secret");
	OrvelEditBoxElement* Copy = static_cast<OrvelEditBoxElement*>(GetFactorySet()->CreateElement(ORVEL_KIND_EDITBOX));
	// The text is set after the copy, so the stars checked below come from the copied mask applied
	// to new text and not from a copied display.
	Copy->CopyFrom(Page.Edit);
	Copy->SetText(u"typed");
	EXPECT_EQ(Copy->MaxLength, 8);
	EXPECT_EQ(FEditPage::Narrow(Copy->GetDisplayed()), "*****");
	OrvelWideString Visible;
	Copy->Line.GetVisibleText(Visible);
	EXPECT_EQ(FEditPage::Narrow(Visible), "*****") << "the copy's line measures its own mask";
	EXPECT_EQ(FEditPage::Narrow(Copy->GetText()), "typed");
	delete Copy;
}
