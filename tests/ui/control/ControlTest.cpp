/*
 * Drives buttons and lists in small pages of controls and compares what they answer, log and show
 * with fixed strings. Keys go through the page to the control that has the focus; pointer events
 * go straight to the element. Each case builds its page, acts, and joins the answers, the
 * selection or the log into one string. The runtime scope has to stand before a page is built. The
 * drawing tests compare the recorded translations and texts of one Draw instead.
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
	const OrvelBox RowSize = {0, 40, 0, 10};
	const OrvelBox ArrowSize = {0, 10, 0, 6};

	// A page of a button (1), a list (2) and a button (3), the list's
	// neighbours the buttons all round; the list shows 3 rows of 40 by 10
	// between arrows of 10 by 6, starts with Rows rows and has the focus.
	struct FListPage : FUiControlPage
	{
		OrvelListElement& List;
		OrvelButtonSymbol* Item;
		OrvelButtonSymbol* Previous;
		OrvelButtonSymbol* Next;

		explicit FListPage(INT Rows, std::function<void(OrvelListElement&)> Configure = nullptr)
			: FUiControlPage({ORVEL_KIND_BUTTONINST, ORVEL_KIND_LIST, ORVEL_KIND_BUTTONINST}),
			  List(Element<OrvelListElement>(2)),
			  Item(MakeUiStateSymbol(*Document, RowSize)),
			  Previous(MakeUiStateSymbol(*Document, ArrowSize)),
			  Next(MakeUiStateSymbol(*Document, ArrowSize))
		{
			// Up and left lead to 1, down and right to 3, so the focus after a key tells in which
			// direction the list was left.
			Link(2, ORVEL_DIRECTION_UP, 1);
			Link(2, ORVEL_DIRECTION_LEFT, 1);
			Link(2, ORVEL_DIRECTION_DOWN, 3);
			Link(2, ORVEL_DIRECTION_RIGHT, 3);
			List.RowsShown = 3;
			List.ItemHolder.Symbol = Item;
			List.PreviousHolder.Symbol = Previous;
			List.NextHolder.Symbol = Next;
			// Configure runs before the rows are added: AddItem selects row 0 and sets the arrows,
			// so a case's orientation, centring or column ids already hold by then.
			if (Configure)
				Configure(List);
			for (INT Row = 0; Row < Rows; Row++)
				List.AddItem(u"Row", nullptr);
			Focus(2);
		}

		// Selection, first row, focus and the arrows' states.
		std::string Shown() const
		{
			return "sel " + std::to_string(List.GetSelection()) + " first " + std::to_string(List.FirstRow) + " focus " + FocusName() +
				" prev " + UiShownState(List.PreviousTime) + " next " + UiShownState(List.NextTime);
		}
		// (Each step in a statement of its own: the operands of + are
		// evaluated in no fixed order.)
		std::string PressShown(DWORD Code)
		{
			// Press answers the key down's result, a slash and the key up's. When the key down
			// moves the focus, the key up goes to the new control: up on row 0 logs "2 keydown 38"
			// but "1 keyup 38", and the second 1 of "1/1" is the button's answer.
			std::string Seen = Press(Code);
			Seen += " " + Shown();
			return Seen + " | " + Log;
		}
	};

	void Wrap(OrvelListElement& List) { List.ListFlags |= OrvelListElement::LIST_WRAP; }
	void Horizontal(OrvelListElement& List) { List.SetState(OrvelListElement::STATE_HORIZONTAL, true); }

	// The centre of a box of the list's coordinates, as a pointer point
	// (the list sits at the origin).
	OrvelPoint CentreOf(const OrvelBox& Box) { return {(SWORD)((Box.X0 + Box.X1) / 2), (SWORD)((Box.Y0 + Box.Y1) / 2)}; }

	OrvelEvent PointerAt(const OrvelPoint& Point)
	{
		OrvelEvent Event;
		Event.Point = Point;
		return Event;
	}
}

// Buttons and lists driven through the page with the menu manager's keys
// (and the pointer where the host sends it). Each case answers what it
// saw.
TEST(UiControls, ButtonsAndListsAnswerTheirInput)
{
	// A list acts on arrow keys at the key down and on cross and triangle at the release; a button
	// acts on the release of both cross and arrows. Hence 1/0 for a list that moved its selection
	// and 0/1 for an activation.
	const struct
	{
		const char* Name;
		std::function<std::string()> Run;
		const char* Expected;
	} Cases[] = {
		{"a button activates on mouse up after the pointer left it", [] {
			 // The calls go to the element directly, so no key or focus change is logged.
			 // MouseLeave takes the pressed bit away, yet the MouseUp after it still activates:
			 // activation does not hang on that bit.
			 FUiControlPage Page({ORVEL_KIND_BUTTONINST});
			 OrvelButtonElement& Button = Page.Element<OrvelButtonElement>(1);
			 OrvelInteractiveInstance* Instance = Page.Control(1);
			 const OrvelEvent Pointer;
			 std::string Answers = std::to_string(Button.MouseDown(Instance, &Pointer));
			 Answers += Instance->IsPressed() ? " pressed" : " released";
			 Answers += " " + std::to_string(Button.MouseLeave(Instance));
			 Answers += Instance->IsPressed() ? " pressed" : " released";
			 Answers += " " + std::to_string(Button.MouseUp(Instance, &Pointer));
			 return Answers + " | " + Page.Log;
		 },
			"0 pressed 0 released 0 | 1 activate"},
		{"another key's release clears the button's pressed bit", [] {
			 FUiControlPage Page({ORVEL_KIND_BUTTONINST});
			 Page.Focus(1);
			 const OrvelEvent Pointer;
			 // The mouse sets the pressed bit so that the key has something to clear. Key 49 is
			 // unhandled on both halves (0/0), and the bit is gone all the same.
			 Page.Element<OrvelButtonElement>(1).MouseDown(Page.Control(1), &Pointer);
			 std::string Seen = Page.Press(49);
			 Seen += Page.Control(1)->IsPressed() ? " pressed" : " released";
			 return Seen + " | " + Page.Log;
		 },
			"0/0 released | 1 keydown 49, 1 keyup 49"},
		{"cross activates on its release", [] {
			 FUiControlPage Page({ORVEL_KIND_BUTTONINST});
			 Page.Focus(1);
			 return Page.Press(47) + " | " + Page.Log;
		 },
			"0/1 | 1 keydown 47, 1 keyup 47, 1 activate"},
		{"circle is no key of the button's", [] {
			 FUiControlPage Page({ORVEL_KIND_BUTTONINST});
			 Page.Focus(1);
			 return Page.Press(50) + " | " + Page.Log;
		 },
			"0/0 | 1 keydown 50, 1 keyup 50"},
		{"down's release moves the focus", [] {
			 FUiControlPage Page({ORVEL_KIND_BUTTONINST, ORVEL_KIND_BUTTONINST});
			 Page.Link(1, ORVEL_DIRECTION_DOWN, 2);
			 Page.Focus(1);
			 // A button moves the focus at the release, so keyup 40 still belongs to control 1 and
			 // comes before its killfocus. With a list, which moves at the key down, the release
			 // reaches the next control.
			 std::string Seen = Page.Press(40);
			 Seen += " focus " + Page.FocusName();
			 return Seen + " | " + Page.Log;
		 },
			"0/1 focus 2 | 1 keydown 40, 1 keyup 40, 1 killfocus, 2 setfocus"},
		{"a button that handles no input only tells its listeners", [] {
			 FUiControlPage Page({ORVEL_KIND_BUTTONINST});
			 // With HandlesInput off, MouseDown answers 1 instead of 0 and sets no pressed bit,
			 // and cross no longer activates, though the listeners hear both halves of the key.
			 Page.Element<OrvelButtonElement>(1).HandlesInput = 0;
			 Page.Focus(1);
			 const OrvelEvent Pointer;
			 const INT Down = Page.Element<OrvelButtonElement>(1).MouseDown(Page.Control(1), &Pointer);
			 std::string Seen = Page.Press(47);
			 Seen += " mouse " + std::to_string(Down) + (Page.Control(1)->IsPressed() ? " pressed" : " released");
			 return Seen + " | " + Page.Log;
		 },
			"0/0 mouse 1 released | 1 keydown 47, 1 keyup 47"},
		{"a button's symbol shows its state and its clock goes on from there", [] {
			 FUiControlPage Page({ORVEL_KIND_BUTTONINST});
			 OrvelButtonElement& Button = Page.Element<OrvelButtonElement>(1);
			 Button.Holder.Symbol = MakeUiStateSymbol(*Page.Document, RowSize);
			 Button.Holder.TimeMode = OrvelTimeModes::Get(ORVEL_TIME_INDEPENDENT);
			 Button.Holder.Symbol->SetPlaying(false);
			 Page.Focus(1);
			 return UiShownState(Button.OwnTime) + (Button.OwnPlaying ? " playing" : " still");
		 },
			"SELECTED playing"},

		{"a vertical list at its first row hands the focus up", [] { return FListPage(3).PressShown(38); }, "1/1 sel 0 first 0 focus 1 prev DISABLED next ENABLED | 2 keydown 38, 2 killfocus, 1 setfocus, 1 keyup 38"},
		{"with wrap it selects the last row and keeps the focus", [] { return FListPage(3, Wrap).PressShown(38); }, "1/0 sel 2 first 0 focus 2 prev ENABLED next DISABLED | 2 keydown 38, 2 setfocus, 2 keyup 38"},
		{"down moves the selection and tells SetFocus again", [] { return FListPage(3).PressShown(40); }, "1/0 sel 1 first 0 focus 2 prev ENABLED next ENABLED | 2 keydown 40, 2 setfocus, 2 keyup 40"},
		{"left on a vertical list moves the focus", [] { return FListPage(3).PressShown(37); }, "1/1 sel 0 first 0 focus 1 prev DISABLED next ENABLED | 2 keydown 37, 2 killfocus, 1 setfocus, 1 keyup 37"},
		{"a horizontal list ignores left at its first row", [] { return FListPage(3, Horizontal).PressShown(37); }, "1/0 sel 0 first 0 focus 2 prev DISABLED next ENABLED | 2 keydown 37, 2 keyup 37"},
		{"a horizontal list moves right along its rows", [] { return FListPage(3, Horizontal).PressShown(39); }, "1/0 sel 1 first 0 focus 2 prev ENABLED next ENABLED | 2 keydown 39, 2 setfocus, 2 keyup 39"},
		{"a horizontal list leaves on up", [] { return FListPage(3, Horizontal).PressShown(38); }, "1/1 sel 0 first 0 focus 1 prev DISABLED next ENABLED | 2 keydown 38, 2 killfocus, 1 setfocus, 1 keyup 38"},
		{"a horizontal list leaves on down", [] { return FListPage(3, Horizontal).PressShown(40); }, "1/1 sel 0 first 0 focus 3 prev DISABLED next ENABLED | 2 keydown 40, 2 killfocus, 3 setfocus, 3 keyup 40"},
		{"End on the last row does nothing and answers 1", [] {
			 FListPage Page(3);
			 // Row 2 is the last of 3 and all three are shown, so the first row stays 0. With 5
			 // rows, as in the case after next, End selects row 4 and the first row becomes 4 - 3
			 // + 1 = 2.
			 Page.List.SetSelection(2, false, true);
			 Page.Log.clear();
			 return Page.PressShown(35);
		 },
			"1/0 sel 2 first 0 focus 2 prev ENABLED next DISABLED | 2 keydown 35, 2 keyup 35"},
		{"Home on row 0 does nothing and answers 1", [] { return FListPage(3).PressShown(36); }, "1/0 sel 0 first 0 focus 2 prev DISABLED next ENABLED | 2 keydown 36, 2 keyup 36"},
		{"End elsewhere selects the last row", [] { return FListPage(5).PressShown(35); }, "1/0 sel 4 first 2 focus 2 prev ENABLED next DISABLED | 2 keydown 35, 2 setfocus, 2 keyup 35"},
		{"cross on a list activates on its release", [] { return FListPage(3).PressShown(47); }, "0/1 sel 0 first 0 focus 2 prev DISABLED next ENABLED | 2 keydown 47, 2 keyup 47, 2 activate"},
		{"triangle escapes", [] { return FListPage(3).PressShown(48); }, "0/1 sel 0 first 0 focus 2 prev DISABLED next ENABLED | 2 keydown 48, 2 keyup 48, 2 escape"},
		{"a list without input only tells its listeners", [] {
			 FListPage Page(3);
			 Page.List.SetState(OrvelListElement::STATE_INPUT, false);
			 return Page.PressShown(40);
		 },
			"0/0 sel 0 first 0 focus 2 prev DISABLED next ENABLED | 2 keydown 40, 2 keyup 40"},

		{"a pointer pressed and released on a row selects it, refocuses and activates", [] {
			 FListPage Page(3);
			 // Rows start below the previous arrow, 6 high, and are 10 high themselves: row 0
			 // covers y 6 to 16, row 1 16 to 26, row 2 26 to 36. So y 31 is the middle of row 2
			 // and y 21 the middle of row 1.
			 const OrvelEvent Row = PointerAt({20, 31});
			 std::string Seen = std::to_string(Page.List.MouseDown(Page.Control(2), &Row));
			 Seen += " " + std::to_string(Page.List.MouseUp(Page.Control(2), &Row));
			 return Seen + " " + Page.Shown() + " | " + Page.Log;
		 },
			"0 0 sel 2 first 0 focus 2 prev ENABLED next DISABLED | 2 setfocus, 2 activate"},
		{"a release off the pressed row selects nothing", [] {
			 FListPage Page(3);
			 const OrvelEvent Pressed = PointerAt({20, 31}), Released = PointerAt({20, 21});
			 Page.List.MouseDown(Page.Control(2), &Pressed);
			 Page.List.MouseUp(Page.Control(2), &Released);
			 return Page.Shown() + " | " + Page.Log;
		 },
			"sel 0 first 0 focus 2 prev DISABLED next ENABLED | "},
		{"the next arrow's release moves the selection (the pointer still over it)", [] {
			 FListPage Page(3);
			 const OrvelEvent Arrow = PointerAt(CentreOf(Page.List.NextBox));
			 Page.List.MouseDown(Page.Control(2), &Arrow);
			 const std::string Pressed = UiShownState(Page.List.NextTime);
			 // The release moves the selection from row 0 to row 1. Row 2 is still ahead, so the
			 // arrow goes to OVER under the pointer and not to DISABLED.
			 Page.List.MouseUp(Page.Control(2), &Arrow);
			 return Pressed + " " + Page.Shown() + " | " + Page.Log;
		 },
			"PRESSED sel 1 first 0 focus 2 prev ENABLED next OVER | 2 setfocus"},
		{"the pressed and hovered rows show their states", [] {
			 FListPage Page(3);
			 const OrvelEvent First = PointerAt({20, 21}), Second = PointerAt({20, 31});
			 Page.List.MouseDown(Page.Control(2), &First);
			 std::string Seen = UiShownState(Page.List.GetRow(1)->Time);
			 // Moving from row 1 to row 2 without a release already drops row 1's PRESSED look,
			 // and leaving drops row 2's OVER. Row 0 still reads SELECTED at the end because no
			 // release has changed the selection.
			 Page.List.MouseMove(Page.Control(2), &Second);
			 Seen += " " + UiShownState(Page.List.GetRow(1)->Time) + " " + UiShownState(Page.List.GetRow(2)->Time);
			 Page.List.MouseLeave(Page.Control(2));
			 return Seen + " " + UiShownState(Page.List.GetRow(2)->Time) + " " + UiShownState(Page.List.GetRow(0)->Time);
		 },
			"PRESSED ENABLED OVER ENABLED SELECTED"},

		{"AddItem answers 0, 1, 2 and selects row 0; the second refreshes the next arrow", [] {
			 FListPage Page(0);
			 std::string Seen = std::to_string(Page.List.AddItem(u"A", nullptr));
			 Seen += " " + Page.Shown();
			 Seen += " / " + std::to_string(Page.List.AddItem(u"B", nullptr));
			 Seen += " " + Page.Shown();
			 Seen += " / " + std::to_string(Page.List.AddItem(u"C", nullptr));
			 return Seen + " " + UiShownState(Page.List.GetRow(0)->Time);
		 },
			"0 sel 0 first 0 focus 2 prev DISABLED next DISABLED / 1 sel 0 first 0 focus 2 prev DISABLED next ENABLED / 2 SELECTED"},
		{"a first row whose item plays on its own starts selected without the focus", [] {
			 FListPage Page(0);
			 // The constructor gave the list the focus. It has to leave before the row is added,
			 // or SELECTED could come from the focus and would say nothing about the independent
			 // time mode.
			 Page.Focus(1);
			 Page.List.ItemHolder.TimeMode = OrvelTimeModes::Get(ORVEL_TIME_INDEPENDENT);
			 Page.List.AddItem(u"A", nullptr);
			 return UiShownState(Page.List.GetRow(0)->Time) + (Page.List.HasState(OrvelListElement::STATE_HAS_FOCUS) ? " focus" : " no focus");
		 },
			"SELECTED no focus"},
		{"a first row of a list without the focus starts enabled", [] {
			 FListPage Page(0);
			 Page.Focus(1);
			 Page.List.AddItem(u"A", nullptr);
			 return UiShownState(Page.List.GetRow(0)->Time);
		 },
			"ENABLED"},
		{"Clear leaves no selection, the next arrow disabled, the previous one as it was", [] {
			 FListPage Page(3);
			 Page.List.SetSelection(1, false, false);
			 // 12345 is the time of no named state, so it marks whether Clear writes to the
			 // arrow's symbol. From row 1 it stays; from row 0, in the next case, DISABLED
			 // replaces it.
			 Page.Previous->Time = 12345;
			 Page.List.Clear();
			 return Page.Shown() + " rows " + std::to_string(Page.List.GetRowCount()) + " prev symbol " + UiShownState(Page.Previous->Time);
		 },
			"sel -1 first 0 focus 2 prev ENABLED next DISABLED rows 0 prev symbol 12345"},
		{"Clear from row 0 refreshes the previous arrow", [] {
			 FListPage Page(3);
			 Page.Previous->Time = 12345;
			 Page.List.Clear();
			 return UiShownState(Page.Previous->Time);
		 },
			"DISABLED"},
		{"HitPart names no arrow that cannot move the selection", [] {
			 FListPage Page(3);
			 OrvelListElement& List = Page.List;
			 std::string Seen;
			 // HitPart answers a row's index, -2 for the previous arrow, -3 for the next one and
			 // -1 for nothing. At row 0 the previous arrow gives -1, at row 2 the next one does,
			 // and at row 1 both can be hit.
			 for (INT Selection : {0, 1, 2})
			 {
				 List.SetSelection(Selection, false, true);
				 Seen += std::to_string(List.HitPart(CentreOf(List.PreviousBox))) + "," + std::to_string(List.HitPart(CentreOf(List.NextBox))) + " ";
			 }
			 return Seen + "row " + std::to_string(List.HitPart({20, 6 + 15}));
		 },
			"-1,-3 -2,-3 -2,-1 row 1"},
		{"3 rows shown of 10: row 9 without centring gives first row 7", [] {
			 FListPage Page(10);
			 // The list scrolls just far enough: 9 - 3 + 1 = 7 shows rows 7, 8 and 9.
			 Page.List.SetSelection(9, false, true);
			 return std::to_string(Page.List.FirstRow);
		 },
			"7"},
		{"with centring row 5 gives first row 4", [] {
			 FListPage Page(10, [](OrvelListElement& List) { List.SetState(OrvelListElement::STATE_CENTRED, true); });
			 Page.List.SetSelection(5, false, true);
			 return std::to_string(Page.List.FirstRow);
		 },
			"4"},
		{"a first row past the rows settles by one a layout", [] {
			 FListPage Page(10);
			 // Row 12 does not exist, yet the first row is worked out from it: 12 - 3 + 1 = 10.
			 // Each Layout then takes one off, to 9, 8 and 7, where the last three of the ten rows
			 // fill the view; the fourth pass changes nothing.
			 Page.List.SetSelection(12, false, true);
			 std::string Seen = std::to_string(Page.List.FirstRow);
			 for (INT Pass = 0; Pass < 4; Pass++)
			 {
				 Page.List.Layout();
				 Seen += " " + std::to_string(Page.List.FirstRow);
			 }
			 return Seen;
		 },
			"10 9 8 7 7"},
		{"a list with column ids starts at column 0 and goes through them before the focus", [] {
			 FListPage Page(0, [](OrvelListElement& List) {
				 List.SetState(OrvelListElement::STATE_SINGLE_COLUMN, false);
				 List.ColumnIds = {5, 6};
			 });
			 Page.List.AddItem(u"A", nullptr);
			 std::string Seen = "column " + std::to_string(Page.List.Column);
			 // Right goes from column 0 to 1 and, at the last column, hands the focus to 3; left
			 // goes back to 0 and then to 1. The column outlives the loss of the focus, so the
			 // third key starts from column 1.
			 for (DWORD Key : {39, 39, 37, 37})
			 {
				 // The second key moves the focus off the list; without this call the third would
				 // go to button 3.
				 Page.Focus(2);
				 Seen += " " + Page.Press(Key);
				 Seen += " column " + std::to_string(Page.List.Column) + " focus " + Page.FocusName();
			 }
			 return Seen;
		 },
			"column 0 1/0 column 1 focus 2 1/1 column 1 focus 3 1/0 column 0 focus 2 1/1 column 0 focus 1"},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FUiRuntimeScope Scope;
		EXPECT_EQ(Case.Run(), Case.Expected);
	}
}

namespace
{
	// A Button symbol whose instances are texts 40 by 10 over the font,
	// with the ids given.
	OrvelButtonSymbol* MakeTextRow(OrvelProject& Document, OrvelTextStyle& Style, std::initializer_list<DWORD> Ids)
	{
		OrvelButtonSymbol* Symbol = static_cast<OrvelButtonSymbol*>(GetFactorySet()->CreateSymbol(ORVEL_SYMBOL_BUTTON));
		for (DWORD Id : Ids)
		{
			OrvelInstance* Instance = GetFactorySet()->CreateInstance(ORVEL_KIND_TEXT);
			Instance->Id = Id;
			OrvelText& Text = static_cast<OrvelText&>(*Instance->Element);
			Text.Style = &Style;
			UiTextVisual(Text).Box = RowSize;
			// This text is a marker: it turns up in neither expected drawing, so the row's texts
			// have replaced it for the draw.
			Text.SetText(u"own");
			Symbol->AddInstance(Instance);
		}
		Document.AddSymbol(Symbol);
		return Symbol;
	}
}

TEST(UiListDraw, RowsShowTheirTextThroughTheItemSymbol)
{
	FUiRuntimeScope Scope;
	FUiTextStyle Body;
	FListPage Page(0);
	Page.List.ItemHolder.Symbol = MakeTextRow(*Page.Document, Body.Style, {5});
	Page.List.AddItem(u"Alpha", nullptr);
	Page.List.AddItem(u"Beta", nullptr);
	Scope.Renderer().Translations.clear();
	Page.List.Draw();
	EXPECT_EQ(Body.Font.Describe(), "Alpha@0,470 Beta@0,470");
	// The list at its position, the previous arrow centred above the rows,
	// each row a row's height and spacing further down, the next arrow
	// below the three rows shown; each text at its box's corner.
	const std::vector<std::pair<float, float>> Moves = {{0, 0}, {15, 0}, {0, 6}, {0, 0}, {0, 16}, {0, 0}, {15, 36}};
	// In numbers: the arrows' x is (40 - 10) / 2 = 15, row 0 lies at y 6, row 1 at 6 + 10 = 16,
	// and the next arrow at 6 + 3 * 10 = 36 although just two rows exist. The {0, 0} after each
	// row is its text's corner.
	EXPECT_EQ(Scope.Renderer().Translations, Moves);
	// Draw has to leave the stacks balanced; a leftover text or colour override would still be in
	// force for whatever is drawn next.
	EXPECT_EQ(Scope.Renderer().Pushes, Scope.Renderer().Pops);
	EXPECT_EQ(GetDrawContext()->TextTop, 0);
	EXPECT_EQ(GetDrawContext()->ColourTop, 0);
}

TEST(UiListDraw, AColumnWithoutItsTextShowsTheRowsText)
{
	FUiRuntimeScope Scope;
	FUiTextStyle Body;
	FListPage Page(0, [](OrvelListElement& List) {
		List.SetState(OrvelListElement::STATE_SINGLE_COLUMN, false);
		List.ColumnIds = {5, 6};
	});
	Page.List.ItemHolder.Symbol = MakeTextRow(*Page.Document, Body.Style, {5, 6, 7});
	Page.List.AddItem(u"Alpha", nullptr);
	Page.List.AddItem(u"Beta", nullptr);
	// SubTexts goes by column index: its one entry, index 0, belongs to id 5, and id 6 has none.
	// It is pushed into row 0 by hand, after AddItem has made the row.
	OrvelListSubText Column;
	Column.Text = u"X";
	Page.List.Rows[0].SubTexts.push_back(Column);
	Page.List.Draw();
	// Row 0: its column text, then the row's for the column it lacks and
	// for the instance that is no column; row 1 made by AddItem has none.
	EXPECT_EQ(Body.Font.Describe(), "X@0,470 Alpha@0,470 Alpha@0,470 Beta@0,470 Beta@0,470 Beta@0,470");
}
