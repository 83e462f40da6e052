/*
 * Checks how an OrvelText chooses its string, splits it into lines, measures it and draws it,
 * mostly by comparing what a test font recorded with an expected string. A case builds a style and
 * a text, sets strings or flags, calls Draw or Measure and then reads Font.Describe, where a drawn
 * run appears as text@x,y. String table cases must open a document before SetStringEntry can find
 * anything. The font's lines are 10 high and the design height starts at 480, so a first line
 * lands at 470.
 */
#include "tests/ui/support/UiRuntime.h"
#include "tests/ui/support/UiText.h"
#include "ui/text/TextConversions.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>

namespace
{
	const OrvelBox WideBox = {0, 100, 0, 50};

	std::string BoxText(const OrvelBox& Box) { return std::to_string(Box.X0) + "," + std::to_string(Box.X1) + "," + std::to_string(Box.Y0) + "," + std::to_string(Box.Y1); }

	// Opens a document whose string table 7 holds entry 1, "Entry".
	OrvelProject* OpenWithStringTable(FUiRuntimeScope& Scope)
	{
		// Fill runs while Open reads the document, so it has to be set before that call. The entry
		// goes to its table and the table to the document; nothing here deletes them.
		Scope.Reader.Fill = [](OrvelProject& Document) {
			OrvelStringTable* Table = GetFactorySet()->CreateStringTable();
			Table->Id = 7;
			OrvelStringEntry* Entry = GetFactorySet()->CreateStringEntry();
			Entry->Id = 1;
			Entry->Text = u"Entry";
			Table->AddEntry(Entry);
			Document.SetStringTable(Table);
		};
		return Scope.Open("ORVEL/Strings.mgb");
	}
}

TEST(UiText, ShowsMeasuresAndConvertsItsString)
{
	// Each case runs in a runtime of its own and answers what it saw.
	const struct
	{
		const char* Name;
		std::function<std::string(FUiRuntimeScope&)> Run;
		const char* Expected;
	} Cases[] = {
		{"'|' is a line break", [](FUiRuntimeScope&) {
			 FUiTextStyle Body;
			 // Text given at creation has its bar converted, so A is drawn at 480 - 10 = 470 and B
			 // one line height lower at 460.
			 auto Text = MakeUiText(&Body.Style, WideBox, u"A|B");
			 Text->Draw();
			 return Body.Font.Describe();
		 },
			"A@0,470 B@0,460"},
		{"AssignString keeps '|'", [](FUiRuntimeScope&) {
			 FUiTextStyle Body;
			 auto Text = MakeUiText(&Body.Style, WideBox);
			 Text->AssignString(u"A|B");
			 Text->Draw();
			 return Body.Font.Describe();
		 },
			"A|B@0,470"},
		{"a found string entry empties the own string", [](FUiRuntimeScope& Scope) {
			 OpenWithStringTable(Scope);
			 FUiTextStyle Body;
			 auto Text = MakeUiText(&Body.Style, WideBox, u"Own");
			 // A successful lookup returns the entry and clears OwnString. The size is printed
			 // beside the drawn text because an own string that was merely hidden would draw the
			 // same.
			 const bool Found = Text->SetStringEntry({7, 1}) != nullptr;
			 Text->Draw();
			 return std::string(Found ? "found " : "") + std::to_string(Text->OwnString.size()) + " " + Body.Font.Describe();
		 },
			"found 0 Entry@0,470"},
		{"a table id that no table has keeps the own string", [](FUiRuntimeScope& Scope) {
			 OpenWithStringTable(Scope);
			 FUiTextStyle Body;
			 auto Text = MakeUiText(&Body.Style, WideBox, u"Own");
			 const bool Found = Text->SetStringEntry({8, 1}) != nullptr;
			 Text->Draw();
			 return std::string(Found ? "found " : "") + Body.Font.Describe();
		 },
			"Own@0,470"},
		{"SetText drops the string entry", [](FUiRuntimeScope& Scope) {
			 OpenWithStringTable(Scope);
			 FUiTextStyle Body;
			 auto Text = MakeUiText(&Body.Style, WideBox);
			 Text->SetStringEntry({7, 1});
			 Text->SetTextFromNarrow("Page");
			 Text->Draw();
			 return Body.Font.Describe();
		 },
			"Page@0,470"},
		{"an area's string wins over the child's own and its entry", [](FUiRuntimeScope& Scope) {
			 OpenWithStringTable(Scope);
			 FUiTextStyle Body;
			 OrvelSymbol Content;
			 // After release() the text belongs to the instance and the instance to the symbol, so
			 // Child is usable only while Content lives. Area is declared after Content and is
			 // therefore destroyed before the symbol it shows.
			 OrvelText* Child = MakeUiText(&Body.Style, WideBox, u"Own").release();
			 Content.AddInstance(new OrvelInstance(Child));
			 std::unique_ptr<OrvelAreaElement> Area(MakeUiArea(&Content));
			 Area->SetDefaultText(u"Area");
			 Area->Draw();
			 // The entry is set between two draws, so the first pits the area's string against the
			 // child's own and the second against the entry.
			 Child->SetStringEntry({7, 1});
			 Area->Draw();
			 return Body.Font.Describe();
		 },
			"Area@0,470 Area@0,470"},
		{"without a font reference: nothing drawn, the box left", [](FUiRuntimeScope&) {
			 FUiTextStyle Body;
			 auto Text = MakeUiText(nullptr, WideBox, u"AB");
			 OrvelBox Box = {5, 60, 7, 90};
			 Text->Measure(Box);
			 Text->Draw();
			 return BoxText(Box) + " " + Body.Font.Describe();
		 },
			"5,60,7,90 "},
		{"a style without a loaded font: measured, not drawn", [](FUiRuntimeScope&) {
			 FUiTextStyle Body(true);
			 auto Text = MakeUiText(&Body.Style, WideBox, u"AB");
			 // A style is present here, so Measure does write to the box: it keeps the corner 5,7
			 // and collapses width and height to zero.
			 OrvelBox Box = {5, 60, 7, 90};
			 Text->Measure(Box);
			 Text->Draw();
			 return BoxText(Box) + " " + Body.Font.Describe();
		 },
			"5,5,7,7 "},
		{"an auto-sized CENTER/CENTER text of 100 x 20 at (200, 100)", [](FUiRuntimeScope&) {
			 FUiTextStyle Body;
			 // Twelve letters of 8 pixels and a full stop of 4 make 100, and two lines of 10 make
			 // 20. With auto-size the box corner is the point to centre on, giving 200 - 50 to 200
			 // + 50 and 100 - 10 to 100 + 10; the box's own 10 x 10 size plays no part.
			 auto Text = MakeUiText(&Body.Style, {200, 210, 100, 110}, u"AAAAAAAAAAAA.|A");
			 Text->AutoSize = 1;
			 Text->HorizontalAlignment = ORVEL_HALIGN_CENTER;
			 Text->VerticalAlignment = ORVEL_VALIGN_CENTER;
			 OrvelBox Bounds;
			 return BoxText(Text->GetBounds(Bounds));
		 },
			"150,250,90,110"},
		{"line counts without wrap or multi-line", [](FUiRuntimeScope&) {
			 FUiTextStyle Body;
			 auto Text = MakeUiText(&Body.Style, WideBox);
			 OrvelWideString TwoBreaks = u"A\nB\nC", Empty;
			 return std::to_string(Text->CountShownLines(TwoBreaks)) + " " + std::to_string(Text->CountShownLines(Empty));
		 },
			"3 1"},
		{"alignment offsets", [](FUiRuntimeScope&) {
			 // Centring halves the spare room, (100 - 30) / 2 = 35. The last argument is true for
			 // auto-size, where right alignment moves the text back by its whole width, -30.
			 return std::to_string(OrvelAlignmentOffset(ORVEL_HALIGN_CENTER, 30, 100, false)) + " " + std::to_string(OrvelAlignmentOffset(ORVEL_HALIGN_RIGHT, 30, 100, true)) + " " + std::to_string(OrvelAlignmentOffset(ORVEL_HALIGN_JUSTIFY, 30, 100, false)) + " " + std::to_string(OrvelAlignmentOffset(ORVEL_HALIGN_JUSTIFY, 30, 100, true));
		 },
			"35 -30 0 0"},
		{"WideToNarrowString", [](FUiRuntimeScope&) {
			 const char16_t Wide[] = {65, 0x00E9, 0x4E2D, 0};
			 std::string Bytes;
			 // Without the cast, byte 233 would print as -23 wherever char is signed. 0x4E2D does
			 // not fit in one byte and comes out as 127.
			 for (char Byte : WideToNarrowString(Wide))
				 Bytes += std::to_string((unsigned char)Byte) + " ";
			 return Bytes + std::to_string(NarrowToWideString("\xE9")[0]);
		 },
			"65 233 127 233"},
		{"OrvelFileExtension", [](FUiRuntimeScope&) {
			 return std::string(OrvelFileExtension("QOR_Menu.mgb")) + "|" + OrvelFileExtension("ORVEL/QOR_Menu") + "|";
		 },
			"mgb||"},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// A new scope for each case, made before Run, keeps a string table opened by one case from
		// being found by the next.
		FUiRuntimeScope Scope;
		EXPECT_EQ(Case.Run(Scope), Case.Expected);
	}
}

TEST(UiText, ANarrowStringKeepsAtMost254Characters)
{
	FUiScope Scope;
	FUiTextStyle Body;
	auto Text = MakeUiText(&Body.Style, WideBox);
	for (size_t Length : {254, 300})
	{
		SCOPED_TRACE(Length);
		const std::string Narrow(Length, 'x');
		Text->SetTextFromNarrow(Narrow.c_str());
		EXPECT_EQ(Text->OwnString, OrvelWideString(254, u'x'));
	}
	// Bytes above 127 are code units of their value; '|' a line break.
	Text->SetTextFromNarrow("\xE9|");
	EXPECT_EQ(Text->OwnString, (OrvelWideString{0xE9, 10}));
}

TEST(UiText, DrawsUnderItsBoxCornerAndRotationWithoutScale)
{
	FUiScope Scope;
	FUiCountingRenderer* Renderer = new FUiCountingRenderer();
	SetRenderer(Renderer);
	FUiTextStyle Body;
	auto Text = MakeUiText(&Body.Style, {30, 130, 40, 90}, u"A");
	UiTextVisual(*Text).Rotation = 45.0f;
	Text->Draw();
	// The pop must match the push, or the rotation would carry over to whatever is drawn next. The
	// translation holds the box corner, so the font still receives 0,470, relative to that corner.
	EXPECT_EQ(Renderer->Pushes, 1);
	EXPECT_EQ(Renderer->Pops, 1);
	ASSERT_EQ(Renderer->Translations.size(), 1u);
	EXPECT_EQ(Renderer->Translations[0], (std::pair<float, float>{30.0f, 40.0f}));
	EXPECT_EQ(Renderer->Rotations, 1);
	EXPECT_EQ(Renderer->Scales, 0);
	EXPECT_EQ(Body.Font.Describe(), "A@0,470");
	// Positions come from the draw context's design height.
	GetDrawContext()->DesignHeight = 272;
	Body.Font.Drawn.clear();
	Text->Draw();
	EXPECT_EQ(Body.Font.Describe(), "A@0,262");
}

TEST(UiText, CopyFromLeavesTheStringEntryAndTheScrollValue)
{
	FUiRuntimeScope Scope;
	OpenWithStringTable(Scope);
	FUiTextStyle Body;
	auto Source = MakeUiText(&Body.Style, {1, 2, 3, 4}, u"Copied");
	Source->HorizontalAlignment = ORVEL_HALIGN_RIGHT;
	Source->VerticalAlignment = ORVEL_VALIGN_BOTTOM;
	Source->MultiLine = Source->Clip = Source->Wrap = Source->AutoSize = 1;
	Source->SetDocumentStyleFlags(true, false, true);
	// The scroll value is given a number other than 0 so that a copy taking it over would show up
	// below.
	Source->ScrollValue = 9;
	auto Copy = MakeUiText(nullptr, WideBox);
	Copy->SetStringEntry({7, 1});
	const OrvelStringEntry* Entry = Copy->StringEntry;
	Copy->CopyFrom(*Source);
	EXPECT_EQ(UiTextVisual(*Copy).Box, (OrvelBox{1, 2, 3, 4}));
	EXPECT_EQ(Copy->OwnString, u"Copied");
	EXPECT_EQ(Copy->HorizontalAlignment, ORVEL_HALIGN_RIGHT);
	EXPECT_EQ(Copy->VerticalAlignment, ORVEL_VALIGN_BOTTOM);
	EXPECT_TRUE(Copy->MultiLine && Copy->Clip && Copy->Wrap && Copy->AutoSize);
	EXPECT_EQ(Copy->Style, &Body.Style);
	EXPECT_EQ(Copy->StyleFlags, Source->StyleFlags);
	EXPECT_EQ(Copy->StringEntry, Entry);
	EXPECT_EQ(Copy->ScrollValue, 0);
}

TEST(UiText, FontScaleAndTrackingFollowTheFontHeight)
{
	FUiScope Scope;
	FUiTextStyle Body;
	auto Text = MakeUiText(&Body.Style, WideBox);
	OrvelTextVisual& Visual = UiTextVisual(*Text);
	Visual.FontHeight = 20.0f;
	Visual.Tracking = 100;
	// Scale is the wanted height over the nominal one, 20 / 10. Tracking works out in thousandths
	// of the scaled height, 100 x 20 / 1000 = 2 pixels.
	EXPECT_FLOAT_EQ(Text->GetFontScale(), 2.0f);
	EXPECT_FLOAT_EQ(Text->GetTrackingPixels(), 2.0f);
	// Eight characters of 8 pixels at scale 2 with 2 pixels between them:
	// 142 wide, centred in 200.
	Visual.Box = {0, 200, 0, 20};
	Text->HorizontalAlignment = ORVEL_HALIGN_CENTER;
	EXPECT_EQ(Text->GetFirstLineOffset(u"AAAAAAAA\nBB"), 29);
	// A font that is not scalable, and one whose nominal height is 0,
	// scale by 1.
	Body.Font.Scalable = 0;
	EXPECT_FLOAT_EQ(Text->GetFontScale(), 1.0f);
	EXPECT_FLOAT_EQ(Text->GetTrackingPixels(), 1.0f);
	Body.Font.Scalable = 1;
	// The nominal height is the divisor of the scale, so 0 needs the fallback to 1. Tracking then
	// becomes 100 x 0 / 1000 = 0.
	Body.Font.NominalHeight = 0;
	EXPECT_FLOAT_EQ(Text->GetFontScale(), 1.0f);
	EXPECT_FLOAT_EQ(Text->GetTrackingPixels(), 0.0f);
	Body.Style.Font = nullptr;
	EXPECT_EQ(Text->GetFirstLineOffset(u"AAAA"), 0);
}

TEST(UiText, LineValuesPastTheLastLineAppendLines)
{
	FUiScope Scope;
	OrvelTextLayout Layout;
	EXPECT_EQ(Layout.GetLineValue(ORVEL_LINE_HEIGHT), 0.0f);
	Layout.CurrentLine = 2;
	Layout.SetLineValue(ORVEL_LINE_HEIGHT, 12.0f);
	Layout.SetLineValue(ORVEL_LINE_WIDTH, 30.0f);
	ASSERT_EQ(Layout.Lines.size(), 3u);
	EXPECT_EQ(Layout.Lines[0].Values[ORVEL_LINE_HEIGHT], 0.0f);
	// Overwriting a line's height corrects the total from 12 to 10, but the widest line only
	// grows, so 30 stays although this line is now 20 wide.
	Layout.SetLineValue(ORVEL_LINE_HEIGHT, 10.0f);
	Layout.SetLineValue(ORVEL_LINE_WIDTH, 20.0f);
	EXPECT_EQ(Layout.TotalHeight, 10.0f);
	EXPECT_EQ(Layout.WidestLine, 30.0f);
	// Lines are placed from the design height down, each line's height and
	// the extra gap below the one before.
	Layout.ExtraLineGap = 4;
	Layout.CurrentLine = 0;
	Layout.NextLine();
	Layout.NextLine();
	EXPECT_EQ(Layout.LineTop, 8.0f);
	EXPECT_EQ(Layout.LinePosition(), 480 - 10 - 8);
	Layout.VerticalAlignment = ORVEL_VALIGN_BOTTOM;
	// Bottom alignment leaves 40 - 10 = 30 above the text. With auto-size the text ends at the
	// corner instead, hence -10.
	Layout.Box = {0, 50, 0, 40};
	EXPECT_EQ(Layout.VerticalOffset(), 30);
	Layout.AutoSize = 1;
	EXPECT_EQ(Layout.VerticalOffset(), -10);
	Layout.NextLine();
	EXPECT_TRUE(Layout.IsPastLastLine());
	EXPECT_EQ(Layout.LinePosition(), 0);
	EXPECT_FALSE(Layout.LineVisible(470));
}
