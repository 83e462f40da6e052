/*
 * Runs text layout and drawing against a recording font and compares the calls it received. The
 * first test covers breaking, cutting and alignment as a table; the others look at the working
 * copy, the draw parameters, the result flags, a bare run and colour packing. Drawing needs the
 * context that FUiScope makes, so the scope comes first in each test that lays out or draws text.
 */
#include "tests/ui/support/UiText.h"

#include <gtest/gtest.h>
#include <string>

// The recording font's advances: letters 8 pixels, a blank 6, '.' 4 (so
// "..." is 12); font height 10 at nominal height 10 draws at scale 1, and
// the first line of a TOP text sits at 480 - 10.

TEST(UiTextRun, BreaksCutsJustifiesAndDrawsLines)
{
	FUiScope Scope;
	// Bits of this table alone; the loop below turns each into a field of the text.
	enum : INT
	{
		Plain = 0,
		MultiLine = 1,
		Wrap = 2,
		Clip = 4
	};
	// A '|' in a text ends a line: AA|BB draws BB 10 lower than AA.
	const struct
	{
		const char* Name;
		const char16_t* Text;
		// Decides the cuts. In 50 pixels "AAAA " takes 38 and one B makes 46, but a second makes
		// 54, so the line breaks back at the blank. With Wrap, "..." takes 12 of the 50, which
		// leaves 38: four letters (32) fit and a fifth (40) does not.
		SWORD BoxWidth;
		INT Flags;
		// CENTER halves the free width: two letters in 100 start at (100 - 16) / 2 = 42. RIGHT
		// puts all of it in front: "AAAA..." is 44 wide and starts at 6 in 50. JUSTIFY shares it
		// among the inner blanks: "AA BB CC" is 60 wide, so in 80 each of its two blanks grows by
		// 10.
		INT Alignment;
		const char* Drawn;
		// The members with defaults come last, so a row gives them only when it needs others. In
		// the clip row a height of 15 holds the first line of 10, while the second would reach 20.
		// In the BOTTOM row the last line sits at 480 - 50 = 430.
		SWORD BoxHeight = 50;
		INT VerticalAlignment = ORVEL_VALIGN_TOP;
	} Cases[] = {
		{"two four-letter words, 70 wide, break after the blank in 50", u"AAAA BBBB", 50, MultiLine, ORVEL_HALIGN_LEFT, "AAAA@0,470 BBBB@0,460"},
		{"a word wider than the box is cut at the overflowing character", u"AAAAAAAA", 50, MultiLine, ORVEL_HALIGN_LEFT, "AAAAAA@0,470 AA@0,460"},
		{"a character wider than the box stays at its line start", u"AAA", 5, MultiLine, ORVEL_HALIGN_LEFT, "A@0,470 A@0,460 A@0,450"},
		{"a break character ends the line before the cut", u"AA-BBBBB", 50, MultiLine, ORVEL_HALIGN_LEFT, "AA-@0,470 BBBBB@0,460"},
		{"without multi-line a long line stays whole", u"AAAA BBBB", 50, Plain, ORVEL_HALIGN_LEFT, "AAAA BBBB@0,470"},
		{"code 10 starts a line", u"AA|BB", 100, MultiLine, ORVEL_HALIGN_LEFT, "AA@0,470 BB@0,460"},
		{"wrap shows the fitting part and \"...\"", u"AAAAAAAAAA", 50, Wrap, ORVEL_HALIGN_LEFT, "AAAA...@0,470"},
		{"the last character needs no room for \"...\"", u"AAA", 30, Wrap, ORVEL_HALIGN_LEFT, "AAA@0,470"},
		{"any other character does", u"AAAA", 30, Wrap, ORVEL_HALIGN_LEFT, "AA...@0,470"},
		{"a wrapped text ends at its first line break", u"AB|CD", 100, Wrap, ORVEL_HALIGN_LEFT, "AB...@0,470"},
		{"a cut line's width includes \"...\"", u"AAAAAAAAAA", 50, Wrap, ORVEL_HALIGN_RIGHT, "AAAA...@6,470"},
		{"code 13 has no width (the font skips its glyph)", u"A\rB", 100, Plain, ORVEL_HALIGN_CENTER, "A~B@42,470"},
		{"JUSTIFY widens inner blanks of broken lines, not a paragraph's end", u"AA BB CC DD|EE FF", 80, MultiLine, ORVEL_HALIGN_JUSTIFY, "AA BB CC@0,470+10 DD@0,460 EE FF@0,450"},
		{"a line whose blanks all trail it is justified with gap 0", u"AAAA   BBBB", 50, MultiLine, ORVEL_HALIGN_JUSTIFY, "AAAA@0,470 BBBB@0,460"},
		{"CENTER and RIGHT leave out trailing blanks", u"AA  |B", 100, Plain, ORVEL_HALIGN_CENTER, "AA@42,470 B@46,460"},
		{"clip stops at the first line below the box", u"A|B|C", 100, Clip, ORVEL_HALIGN_LEFT, "A@0,470", 15},
		{"BOTTOM puts the last line on the box bottom", u"A|B", 100, Plain, ORVEL_HALIGN_LEFT, "A@0,440 B@0,430", 50, ORVEL_VALIGN_BOTTOM},
		{"an empty text draws nothing", u"", 100, MultiLine, ORVEL_HALIGN_LEFT, ""},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// A new font for each row, so Describe shows this row's calls only.
		FUiTextStyle Body;
		auto Text = MakeUiText(&Body.Style, {0, Case.BoxWidth, 0, Case.BoxHeight}, Case.Text);
		Text->MultiLine = (Case.Flags & MultiLine) != 0;
		Text->Wrap = (Case.Flags & Wrap) != 0;
		Text->Clip = (Case.Flags & Clip) != 0;
		Text->HorizontalAlignment = (BYTE)Case.Alignment;
		Text->VerticalAlignment = (BYTE)Case.VerticalAlignment;
		// Taken after SetText, so the comparison below covers what Draw does to the string.
		const OrvelWideString Before = Text->OwnString;
		Text->Draw();
		EXPECT_EQ(Body.Font.Describe(), Case.Drawn);
		EXPECT_EQ(Text->OwnString, Before) << "the passes work on a copy";
	}
}

TEST(UiTextRun, TheLinePassInsertsSoftBreaksIntoTheCopy)
{
	FUiScope Scope;
	FUiTextStyle Body;
	auto Text = MakeUiText(&Body.Style, {0, 50, 0, 50}, u"AAAA BBBB CC");
	Text->MultiLine = 1;
	// CountShownLines writes its breaks into the string it is given, so it gets a copy.
	OrvelWideString Copy = Text->OwnString;
	EXPECT_EQ(Text->CountShownLines(Copy), 3);
	// The literal is split after each \x01 because a hex escape takes in all hex digits that
	// follow, and B and C are hex digits.
	EXPECT_EQ(Copy, (OrvelWideString{u"AAAA \x01"
									 u"BBBB \x01"
									 u"CC"}));
	// Counts the 12 characters of the text without the two inserted breaks; Copy now holds 14.
	EXPECT_EQ(Text->LaidOutLength, 12);
	// The wrap pass cuts once and counts no line.
	Text->MultiLine = 0;
	Text->Wrap = 1;
	// Starts again from the unbroken string, as Copy still holds the breaks of the first pass.
	Copy = Text->OwnString;
	EXPECT_EQ(Text->CountShownLines(Copy), 1);
	EXPECT_EQ(Copy, (OrvelWideString{u"AAAA \x01"
									 u"BBBB CC"}));
}

TEST(UiTextRun, DrawParametersCarryColourShadowScaleTrackingAndFlags)
{
	FUiScope Scope;
	FUiTextStyle Body;
	auto Text = MakeUiText(&Body.Style, {0, 200, 0, 50}, u"AB");
	OrvelTextVisual& Visual = UiTextVisual(*Text);
	Visual.Colour = 0x80FF0000;
	Visual.ShadowColour = 0xFF000000;
	Visual.ShadowOffsetX = 2;
	Visual.ShadowOffsetY = -3;
	Visual.FontHeight = 20.0f;
	Visual.LineHeight = 20;
	Visual.Tracking = 100;
	Text->SetDocumentStyleFlags(false, true, false);
	// Inside an area tinted to half alpha.
	GetDrawContext()->PushColourEntry(0x80FFFFFF);
	Text->Draw();
	EXPECT_EQ(GetDrawContext()->ColourTop, 1) << "the text's tint is popped again";
	// The shadow is drawn first, so the text lies over it. An assertion, because the next lines
	// index both calls.
	ASSERT_EQ(Body.Font.Drawn.size(), 2u);
	const FUiDrawnText& Shadow = Body.Font.Drawn[0];
	const FUiDrawnText& Own = Body.Font.Drawn[1];
	EXPECT_EQ(Own.X, 0);
	// At font height 20 the first line sits at 480 - 20; the shadow adds its offsets to that, 0 +
	// 2 and 460 - 3.
	EXPECT_EQ(Own.Y, 460);
	EXPECT_EQ(Shadow.X, 2);
	EXPECT_EQ(Shadow.Y, 457);
	// The alphas multiply: 0x80 under the area's 0x80 gives about a quarter, 0x40, while the
	// shadow's full alpha becomes 0x80.
	EXPECT_EQ(Own.Params.Colour, 0x40FF0000u);
	EXPECT_EQ(Shadow.Params.Colour, 0x80000000u);
	for (const FUiDrawnText* Call : {&Shadow, &Own})
	{
		EXPECT_EQ(Call->Text, u"AB");
		// Font height 20 over the font's nominal height 10.
		EXPECT_FLOAT_EQ(Call->Params.Scale, 2.0f);
		EXPECT_FLOAT_EQ(Call->Params.Tracking, 2.0f);
		EXPECT_EQ(Call->Params.Flags, 2u);
		EXPECT_EQ(Call->SpaceExtra, 0.0f);
	}
	// The document's first, second and third flags reach the font as bits
	// 0, 1 and 2.
	const struct
	{
		bool First, Second, Third;
		DWORD Flags;
	} Orders[] = {{true, false, false, 1}, {false, true, false, 2}, {false, false, true, 4}, {true, true, true, 7}};
	for (const auto& Order : Orders)
	{
		// Without this, calls of the previous round could satisfy the checks when nothing is
		// drawn.
		Body.Font.Drawn.clear();
		Text->SetDocumentStyleFlags(Order.First, Order.Second, Order.Third);
		Text->Draw();
		ASSERT_FALSE(Body.Font.Drawn.empty());
		// The last call is the text itself, since the shadow precedes it.
		EXPECT_EQ(Body.Font.Drawn.back().Params.Flags, Order.Flags);
	}
}

TEST(UiTextRun, ResultFlagsTellTheLastLineAndTheBoxBottom)
{
	FUiScope Scope;
	// One style can serve all rows, as the recorded calls are not compared here.
	FUiTextStyle Body;
	const struct
	{
		const char16_t* Text;
		SWORD BoxHeight;
		// Bit 0 is set in all three rows. Bit 1 joins it only in the last, where three lines of 10
		// need 30 and the box has 25; the same text in a box of 50 gives 1.
		BYTE Flags;
	} Cases[] = {
		{u"A", 50, 1},
		{u"A|B|C", 50, 1},
		// The third line's baseline lies below the box's last full line.
		{u"A|B|C", 25, 3},
	};
	for (const auto& Case : Cases)
	{
		// The pointer difference is the row's index, which names the row in a failure.
		SCOPED_TRACE(&Case - Cases);
		auto Text = MakeUiText(&Body.Style, {0, 100, 0, Case.BoxHeight}, Case.Text);
		Text->Draw();
		EXPECT_EQ(Text->ResultFlags, Case.Flags);
	}
}

TEST(UiTextRun, ARunOfLengthZeroDrawsNothingAndAnswersOne)
{
	FUiScope Scope;
	FUiTextStyle Body;
	OrvelTextLayout Layout;
	Layout.Style = &Body.Style;
	// The text is not empty, so it is the untouched run that keeps anything from being drawn.
	OrvelWideString Text = u"AB";
	OrvelTextRun Run;
	EXPECT_EQ(Run.Draw(Text, Layout), 1);
	EXPECT_TRUE(Body.Font.Drawn.empty());
	EXPECT_EQ(Run.GetKind(), 6);
}

TEST(UiTextRun, PackColourRoundsAndClamps)
{
	const struct
	{
		float Red, Green, Blue, Alpha;
		// Alpha is the top byte, then red, green and blue. Each channel is scaled by 255 and
		// rounded: 0.5 gives 127.5 and so 0x80, 0.002 gives 0.51 and so 1, 0.001 gives 0.255 and
		// so 0. Values outside 0 to 1 end at 0 or 0xFF, as in the second row.
		DWORD Packed;
	} Cases[] = {
		{1.0f, 0.5f, 0.0f, 0.25f, 0x40FF8000u},
		{2.0f, -1.0f, 1.5f, -0.5f, 0x00FF00FFu},
		{0.002f, 0.001f, 0.999f, 1.0f, 0xFF0100FFu},
	};
	for (const auto& Case : Cases)
		EXPECT_EQ(OrvelPackColour(Case.Red, Case.Green, Case.Blue, Case.Alpha), Case.Packed) << Case.Packed;
}
