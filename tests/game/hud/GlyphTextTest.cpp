// Buttonized text measured and drawn on the disc's HUD font and the
// sample's glyph records, through the recording render interface: the
// reported boxes, vertical skipping, justification codes, forced breaks,
// the measured and drawn widths of characters and button glyphs, the
// passes, icon 3's forms and the context-use message's conversion.
#include "engine/framework/Canvas.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "game/hud/WargameHUD.h"
#include "tests/game/hud/ButtonTextFixture.h"

#include <string>

namespace
{
	using GlyphText = FButtonTextTest;

	struct FGlyphTextBox
	{
		FLOAT X, Y, W, H;
	};
} // namespace

TEST_F(GlyphText, BoxesOfEmptyTallAndJustifiedTexts)
{
	auto Layout = [this](const char* Text, BYTE Jh, BYTE Jv, FGlyphTextBox Box, INT Pass = 0) {
		Wargame->DrawTextBoundedWithButtons(Canvas, Text, Jh, Jv, Box.X, Box.Y, Box.W, 1.f, 1.f, Box.H, Pass);
		return Box;
	};
	const FGlyphTextBox Empty = Layout("", 0, 0, {10.f, 20.f, 100.f, 0.f});
	EXPECT_EQ(Empty.X, -1.f);
	EXPECT_EQ(Empty.Y, -1.f);
	EXPECT_EQ(Empty.W, 0.f);
	EXPECT_EQ(Empty.H, 21.f) << "the start y + 1";

	// Five lines centred in a box two lines high: the first two lie above
	// it, the third is drawn, the fourth would pass its bottom.
	INT CharW = 0, L = 0;
	Canvas->GetCharSize(Canvas->CurrentFont, 'C', CharW, L);
	ASSERT_GT(L, 0);
	Drawn();
	const FGlyphTextBox Tall = Layout("A|B|C|D|E", 0, 1, {0.f, 100.f, 200.f, (FLOAT)(2 * L)}, 2);
	EXPECT_EQ(Tall.Y, 100.f + 0.5f * L);
	EXPECT_EQ(Tall.H, (FLOAT)(L + 3));
	const auto Tiles = TilesOf(Drawn());
	ASSERT_EQ(Tiles.size(), 1u) << "only the third line";
	EXPECT_EQ(Tiles[0].U1, Canvas->CurrentFont->GetCell(Canvas->CurrentFont->GlyphIndex('C'))->StartU);

	// A line led by the centring code is centred though the call asks for
	// the left, and so is the line after it.
	INT First = 0, Second = 0, H = 0;
	Wargame->MeasureButtonLine(Canvas, Canvas->CurrentFont, First, H, "\x1b\x03"
																	  "AB",
		1.f, 1.f);
	Wargame->MeasureButtonLine(Canvas, Canvas->CurrentFont, Second, H, "CDEF", 1.f, 1.f);
	const FGlyphTextBox Centred = Layout("\x1b\x03"
										 "AB|CDEF",
		0, 0, {0.f, 0.f, 200.f, 0.f}, 2);
	EXPECT_EQ(Centred.X, (200.f - std::max(First, Second)) * 0.5f);
	const auto Lines = TilesOf(Drawn());
	ASSERT_EQ(Lines.size(), 6u);
	EXPECT_EQ(Lines[2].X1, (INT)std::floor((200.f - Second) * 0.5f + 0.5f)) << "the second line is centred too";
	EXPECT_EQ(Layout("AB|CDEF", 0, 0, {0.f, 0.f, 200.f, 0.f}).X, 0.f);
	EXPECT_EQ(Layout("AB|"
					 "\x1b\x02"
					 "CDEF|GH",
				  0, 0, {0.f, 0.f, 200.f, 0.f})
				  .X,
		0.f)
		<< "the first line stays left";
}

TEST_F(GlyphText, BarsBreakLinesAndAnEmptyLineIsAsHighAsW)
{
	const struct
	{
		const char* Text;
		std::vector<std::string> Lines;
	} Cases[] = {
		{"AB||CD", {"AB", "", "CD"}},
		{"AB|", {"AB"}},
		{"|AB", {"", "AB"}},
		{"AB \x1b", {"AB \x1b"}},
	};
	for (const auto& C : Cases)
	{
		TArray<FString> Lines;
		INT Tallest = 0;
		Wargame->WrapButtonText(Canvas, C.Text, Lines, Tallest, '|', 1.f, 1.f, 400.f);
		ASSERT_EQ((size_t)Lines.Num, C.Lines.size()) << C.Text;
		for (INT i = 0; i < Lines.Num; i++)
			EXPECT_EQ(std::string(*Lines[i]), C.Lines[i]) << C.Text;
	}
	INT W = 0, H = 0, WH = 0, WW = 0;
	Canvas->GetCharSize(Canvas->CurrentFont, 'W', WW, WH);
	Wargame->MeasureButtonLine(Canvas, Canvas->CurrentFont, W, H, "", 2.f, 2.f);
	EXPECT_EQ(W, 0);
	EXPECT_EQ(H, WH) << "unscaled";
	// A lead byte at the very end takes no room.
	INT Plain = 0, Trailing = 0;
	Wargame->MeasureButtonLine(Canvas, Canvas->CurrentFont, Plain, H, "AB", 1.f, 1.f);
	Wargame->MeasureButtonLine(Canvas, Canvas->CurrentFont, Trailing, H, "AB\x1b", 1.f, 1.f);
	EXPECT_EQ(Trailing, Plain + (INT)Canvas->CurrentFont->Kerning);
	// A word too long for the box breaks at its last fitting character;
	// a glyph wider than the box is a line of its own, with its code.
	TArray<FString> Narrow;
	INT Tallest = 0;
	Wargame->WrapButtonText(Canvas, "\x1b\x0c", Narrow, Tallest, '|', 1.f, 1.f, 4.f);
	ASSERT_EQ(Narrow.Num, 1);
	EXPECT_STREQ(*Narrow[0], "\x1b\x0c");
}

TEST_F(GlyphText, DrawnAdvancesAndTheFourPasses)
{
	UFont* Font = Canvas->CurrentFont;
	Canvas->LetterSpacing = 2.f;
	INT Measured = 0, H = 0;
	Wargame->MeasureButtonLine(Canvas, Font, Measured, H, "AB", 1.f, 1.f);
	const INT Advance = Wargame->DrawButtonGlyphs(Canvas, Font, "AB", 9999, 0, 0, 10, 1.f, 1.f, 0, Canvas->DrawColourFloats(), 1);
	EXPECT_EQ(Advance, Measured + 2 + Font->Kerning) << "drawing adds the spacing after the last character too";
	Canvas->LetterSpacing = 0.f;

	// The Square key (button glyph 2, 32 x 12): measured 1.5 x its width
	// by both scales, advanced by its width times the glyph scale alone.
	const FHUDGlyph& Square = Wargame->ButtonGlyphs[2];
	ASSERT_EQ(Square.Width, 32);
	Wargame->MeasureButtonLine(Canvas, Font, Measured, H, "\x1b\x0c", 1.f, 1.f);
	EXPECT_EQ(Measured, (INT)(32 * Wargame->ButtonGlyphScaleX * Wargame->HUDScaleX * 1.5f));
	EXPECT_EQ(Wargame->DrawButtonGlyphs(Canvas, Font, "\x1b\x0c", 9999, 0, 0, 10, 1.f, 1.f, 1, Canvas->DrawColourFloats(), 1),
		(INT)(32 * Wargame->ButtonGlyphScaleX));
	const auto Key = TilesOf(Drawn(), Wargame->GlyphTextureE);
	ASSERT_EQ(Key.size(), 1u);
	EXPECT_EQ(Key[0].X2 - Key[0].X1, 24) << "a screen tile: 32 x 0.75";
	EXPECT_EQ(Key[0].U1, 0);
	EXPECT_EQ(Key[0].V1, 41);
	EXPECT_EQ(Key[0].U2, 47);
	EXPECT_EQ(Key[0].V2, 53);

	// Pass 1 the glyphs only, pass 2 the characters only, pass 3 and 0
	// nothing; each reports the same box.
	const char* Text = "Press \x1b\x0c now";
	FGlyphTextBox Boxes[4];
	size_t GlyphTiles[4], CharTiles[4];
	for (INT Pass = 0; Pass < 4; Pass++)
	{
		FGlyphTextBox& B = Boxes[Pass];
		B = {100.f, 50.f, 300.f, 0.f};
		Canvas->SetDrawColour(255, 255, 255, 255);
		Wargame->DrawTextBoundedWithButtons(Canvas, Text, 1, 0, B.X, B.Y, B.W, 1.f, 1.f, B.H, Pass);
		const auto Draws = Drawn();
		GlyphTiles[Pass] = TilesOf(Draws, Wargame->GlyphTextureE).size();
		CharTiles[Pass] = TilesOf(Draws).size() - GlyphTiles[Pass];
	}
	const size_t Expected[4][2] = {{0, 0}, {1, 0}, {0, CharTiles[2]}, {0, 0}};
	EXPECT_GE(CharTiles[2], 8u) << "pass 2: the eight letters";
	for (INT Pass = 0; Pass < 4; Pass++)
	{
		EXPECT_EQ(GlyphTiles[Pass], Expected[Pass][0]) << "pass " << Pass;
		EXPECT_EQ(CharTiles[Pass], Expected[Pass][1]) << "pass " << Pass;
		EXPECT_EQ(Boxes[Pass].X, Boxes[0].X);
		EXPECT_EQ(Boxes[Pass].W, Boxes[0].W);
		EXPECT_EQ(Boxes[Pass].H, Boxes[0].H);
	}
}

TEST_F(GlyphText, IconThreeTakesItsSecondFormOnTheLineOfTheCompassPhrase)
{
	while (Wargame->IconGlyphs.Num < 4)
		Wargame->IconGlyphs.AddItem(FHUDGlyph{0, 0, 17, 18});
	const struct
	{
		const char* Text;
		FLOAT Width;
		INT U;
		BYTE Green;
	} Cases[] = {
		{"It is now INSIDE THE COMPASS \x1b\x53", 460.f, 80, 209},
		{"It is now inside the|compass \x1b\x53", 460.f, 90, 144},
		{"\x1b\x53 a plain icon", 460.f, 90, 144},
	};
	for (const auto& C : Cases)
	{
		FLOAT X = 0.f, Y = 0.f, W = C.Width, H = 0.f;
		Wargame->DrawTextBoundedWithButtons(Canvas, C.Text, 0, 0, X, Y, W, 1.f, 1.f, H, 1);
		const auto Tiles = TilesOf(Drawn(), Wargame->HUDAtlas);
		ASSERT_EQ(Tiles.size(), 1u) << C.Text;
		EXPECT_EQ(Tiles[0].U1, C.U) << C.Text;
		EXPECT_EQ(Tiles[0].Colour[1], C.Green) << C.Text;
	}
}

TEST_F(GlyphText, TheContextMessageIsConvertedOnceWhileItsTextStays)
{
	Wargame->ContextMessageActive = 1;
	Wargame->ContextMessageEndTime = 0.f;
	SetContextText("Press %actionFire to fire");
	Wargame->DrawContextMessage(Canvas, 0);
	EXPECT_STREQ(*Wargame->ContextMessageText, "Press the R button to fire");
	EXPECT_STREQ(*Wargame->LastContextText, "Press %actionFire to fire");
	const auto Box = TilesOf(Drawn(), Wargame->PlainTexture);
	ASSERT_EQ(Box.size(), 1u) << "pass 0: the backdrop";
	EXPECT_EQ(Box[0].Colour[3], 180);
	Wargame->DrawContextMessage(Canvas, 1);
	EXPECT_GT(TilesOf(Drawn()).size(), 20u) << "pass 1: the characters";

	// The same text again: not converted (what the HUD holds stays).
	Wargame->ContextMessageText = "kept";
	Wargame->DrawContextMessage(Canvas, 1);
	EXPECT_STREQ(*Wargame->ContextMessageText, "kept");
	// Any difference, letter case included, converts the new text once.
	SetContextText("press %actionFire to fire");
	Wargame->DrawContextMessage(Canvas, 1);
	EXPECT_STREQ(*Wargame->ContextMessageText, "press the R button to fire");
	Drawn();

	// Past its end time the message switches itself off.
	Wargame->ContextMessageEndTime = 5.f;
	At(6.f);
	Wargame->DrawContextMessage(Canvas, 0);
	EXPECT_EQ(Wargame->ContextMessageActive, 0);
	EXPECT_TRUE(Drawn().empty());
}
