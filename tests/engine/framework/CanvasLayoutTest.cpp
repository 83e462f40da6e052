// Canvas text layout: lines that fit a width, a line justified in a box,
// text bounded in a box and a rotated character; and the canvas's frame
// set-up.
#include "core/base/OutputDevice.h"
#include "engine/render/RenderInterface.h"
#include "tests/engine/framework/CanvasFixture.h"

#include <cmath>
#include <string>

namespace
{
	struct FLinesCase
	{
		const char* Text;
		FLOAT Width;
		std::vector<std::string> Lines;
	};

	std::vector<std::string> Strings(const TArray<FString>& Lines)
	{
		std::vector<std::string> Out;
		for (INT i = 0; i < Lines.Num; i++)
			Out.push_back(*Lines[i]);
		return Out;
	}
} // namespace

// Glyphs are 6 wide and the space 4; "\x1b" and the three bytes after it
// are a colour code, carried to the start of every following line.
TEST_F(CanvasTest, WrapsTextIntoLines)
{
	const FLinesCase Cases[] = {
		{"", 100.f, {}},
		{"a|b|c", 100.f, {"a", "b", "c"}},
		{"a||c", 100.f, {"a", "", "c"}},
		{"AAAAAAAAAA", 20.f, {"AAA", "AAA", "AAA", "A"}},
		{"AAA AAA", 30.f, {"AAA", "AAA"}},
		{"\x1bRGBAAA AAA AAA", 30.f, {"\x1bRGBAAA", "\x1bRGBAAA", "\x1bRGBAAA"}},
		// The code is seen while the first line is scanned past its end:
		// the second line carries it before its own copy.
		{"AAA \x1bxyzAAA AAA", 30.f, {"AAA", "\x1bxyz\x1bxyzAAA", "\x1bxyzAAA"}},
		// A code cut short by the end of the text keeps what there is.
		{"AB\x1bX", 100.f, {"AB\x1bX"}},
		// Nothing fits: one character a line.
		{"WW", 5.f, {"W", "W"}},
	};
	for (const FLinesCase& C : Cases)
	{
		SCOPED_TRACE(C.Text);
		TArray<FString> Lines;
		Canvas->WrapStringToArray(C.Text, Lines, nullptr, '|', C.Width);
		EXPECT_EQ(Strings(Lines), C.Lines);
	}
}

namespace
{
	struct FJustifiedCase
	{
		const char* Text;
		BYTE Justification;
		FLOAT X1, Y1, X2, Y2;
		const char* Drawn; // the glyphs drawn
		INT FirstX, Y;
	};
} // namespace

TEST_F(CanvasTest, JustifiedTextSitsInItsBox)
{
	const FJustifiedCase Cases[] = {
		{"AB", 0, 100.f, 50.f, 140.f, 70.f, "AB", 100, 55},
		{"AB", 1, 100.f, 50.f, 140.f, 70.f, "AB", 114, 55},
		{"AB", 2, 100.f, 50.f, 140.f, 70.f, "AB", 128, 55},
		// Wider than the box: the longest prefix that fits (ABCDE, 30), its
		// last three characters shown as full stops.
		{"ABCDEFGH", 0, 0.f, 0.f, 30.f, 10.f, "AB...", 0, 0},
		// Three characters are never shortened, only clipped: B is cut at
		// the box, C lies outside it.
		{"ABC", 0, 0.f, 0.f, 10.f, 10.f, "AB", 0, 0},
	};
	for (const FJustifiedCase& C : Cases)
	{
		SCOPED_TRACE(C.Text);
		Canvas->SetClip(0, 0, 480, 272);
		Canvas->OriginX = 10.7f;
		Canvas->OriginY = 3.2f;
		Canvas->ClipWidth = 99.9f;
		Canvas->DrawTextJustified(C.Justification, C.X1, C.Y1, C.X2, C.Y2, 1.f, 1.f, "%s", C.Text);
		// Origin and clip box come back as whole numbers.
		EXPECT_EQ(Canvas->OriginX, 10.f);
		EXPECT_EQ(Canvas->OriginY, 3.f);
		EXPECT_EQ(Canvas->ClipWidth, 99.f);
		std::vector<FRecordedTile> Tiles = DrawnTiles();
		ASSERT_EQ(Tiles.size(), strlen(C.Drawn));
		INT X = C.FirstX;
		for (size_t i = 0; i < Tiles.size(); i++)
		{
			EXPECT_EQ(Tiles[i].U1, Cell(C.Drawn[i]).StartU) << i;
			EXPECT_EQ(Tiles[i].X1, X) << i;
			EXPECT_EQ(Tiles[i].Y1, C.Y) << i;
			X += Cell(C.Drawn[i]).USize;
		}
	}
}

namespace
{
	struct FBoundedCase
	{
		BYTE HJustify, VJustify;
		FLOAT H;
		bool MeasureOnly;
		FLOAT OutX, OutY, OutW, OutH;
		INT Lines; // lines drawn
	};
} // namespace

// "AAA AAA AAA" in a box 50 wide at (100, 50) wraps into "AAA AAA" (40)
// and "AAA" (18), each 10 high.
TEST_F(CanvasTest, BoundedTextReportsTheBoxItTook)
{
	const FBoundedCase Cases[] = {
		{1, 0, 0.f, true, 105.f, 50.f, 40.f, 20.f, 0},
		{0, 0, 0.f, false, 100.f, 50.f, 40.f, 20.f, 2},
		{2, 0, 0.f, false, 110.f, 50.f, 40.f, 20.f, 2},
		// A box 15 high stops after the first line.
		{0, 0, 15.f, false, 100.f, 50.f, 40.f, 10.f, 1},
		// Centred in 40: starts 10 down.
		{0, 1, 40.f, true, 100.f, 60.f, 40.f, 20.f, 0},
		// Bottom of 30: 50 + 30 - 20 - 1.
		{0, 2, 30.f, true, 100.f, 59.f, 40.f, 20.f, 0},
		// Bottom of 25: the second line ends the box.
		{0, 2, 25.f, true, 100.f, 54.f, 40.f, 20.f, 0},
	};
	for (const FBoundedCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << (int)C.HJustify << "/" << (int)C.VJustify << " H " << C.H);
		FLOAT X = 100.f, Y = 50.f, W = 50.f, H = C.H;
		Canvas->DrawTextBounded("AAA AAA AAA", C.HJustify, C.VJustify, X, Y, W, H, 1.f, 1.f, C.MeasureOnly);
		EXPECT_EQ(X, C.OutX);
		EXPECT_EQ(Y, C.OutY);
		EXPECT_EQ(W, C.OutW);
		EXPECT_EQ(H, C.OutH);
		std::vector<FRecordedTile> Tiles = DrawnTiles();
		const size_t Expected = C.Lines == 0 ? 0 : (C.Lines == 1 ? 7 : 10);
		ASSERT_EQ(Tiles.size(), Expected);
		if (C.Lines >= 1)
		{
			EXPECT_EQ(Tiles[0].X1, (INT)C.OutX);
			EXPECT_EQ(Tiles[0].Y1, 50);
		}
		if (C.Lines == 2)
		{
			// The second line's own left: X + (W - 18) by justification.
			const INT SecondX = C.HJustify == 0 ? 100 : (C.HJustify == 1 ? 116 : 132);
			EXPECT_EQ(Tiles[7].X1, SecondX);
			EXPECT_EQ(Tiles[7].Y1, 60);
		}
	}
	// No line at all: X, Y and W are 0, H the final y.
	FLOAT X = 100.f, Y = 50.f, W = 50.f, H = 0.f;
	Canvas->DrawTextBounded("", 0, 0, X, Y, W, H, 1.f, 1.f, 1);
	EXPECT_EQ(X, 0.f);
	EXPECT_EQ(Y, 0.f);
	EXPECT_EQ(W, 0.f);
	EXPECT_EQ(H, 50.f);
}

// The first character alone, turned a quarter about the glyph's centre:
// its corners go round with the rotation.
TEST_F(CanvasTest, RotatedTextTurnsItsFirstGlyph)
{
	Canvas->SetClip(0, 0, 480, 272);
	Canvas->SetCursorPosition(100.f, 100.f);
	Canvas->DrawCharRotated("AB", 1.f, 1.f, 100.f, 100.f, FRotator(0, 16384, 0));
	Canvas->FlushBatcher();
	ASSERT_EQ(Recorder.Draws.size(), 1u);
	const FRecordedDraw& D = Recorder.Draws[0];
	EXPECT_EQ(D.PrimitiveType, PT_TriangleList);
	EXPECT_EQ(D.PrimitiveCount, 2);
	ASSERT_EQ(D.Vertices.size(), 6u);
	// Corners top-left, top-right, bottom-left, bottom-right of the glyph
	// (100..106 by 100..110) about (103, 105): (x, y) -> (-y, x).
	const INT Expected[4][2] = {{108, 102}, {108, 108}, {98, 102}, {98, 108}};
	const INT Order[6] = {0, 1, 3, 0, 3, 2};
	for (INT i = 0; i < 6; i++)
	{
		EXPECT_NEAR(D.Vertices[i].X, Expected[Order[i]][0], 1) << i;
		EXPECT_NEAR(D.Vertices[i].Y, Expected[Order[i]][1], 1) << i;
	}
	EXPECT_EQ(D.Vertices[0].U, Cell('A').StartU);
	EXPECT_EQ(D.Vertices[4].U, Cell('A').StartU + 6);
	EXPECT_EQ(Canvas->CursorX, 100.f);
}

namespace
{
	struct FLogLines : public FOutputDevice
	{
		std::vector<std::string> Lines;
		void Serialize(const TCHAR* Text, EName) override { Lines.push_back(Text); }
	};
} // namespace

// Each frame restores the script class's defaults and the full-screen
// clip box.
TEST_F(CanvasTest, UpdateRestoresTheDefaultsEachFrame)
{
	UCanvas* Defaults = (UCanvas*)UCanvas::GetClassObject()->GetDefaultObject();
	ASSERT_NE(Defaults, nullptr);
	Defaults->DrawStyle = 1;
	Defaults->DrawColour = FColor(10, 20, 30, 40);
	Defaults->CurrentFont = Font;
	Client.Width = 320;
	Client.Height = 200;

	Canvas->DrawStyle = 3;
	Canvas->DrawColour = FColor(1, 2, 3, 4);
	Canvas->SetClip(5, 6, 7, 8);
	Canvas->CanvasFlags |= UCanvas::bCenterText | UCanvas::bFrameOption;
	Canvas->Depth = 0.f;
	FCanvasUtil* Batcher = Canvas->Batcher;
	Canvas->Update();

	EXPECT_EQ(Canvas->DrawStyle, 1);
	EXPECT_EQ(Canvas->DrawColour, FColor(10, 20, 30, 40));
	EXPECT_EQ(Canvas->CurrentFont, Font);
	EXPECT_EQ(Canvas->OriginX, 0.f);
	EXPECT_EQ(Canvas->ClipWidth, 320.f);
	EXPECT_EQ(Canvas->ClipHeight, 200.f);
	EXPECT_EQ(Canvas->ScreenWidth, 320);
	EXPECT_EQ(Canvas->ScreenHeight, 200);
	EXPECT_EQ(Canvas->CanvasFlags & (UCanvas::bCenterText | UCanvas::bFrameOption), 0u);
	EXPECT_EQ(Canvas->Depth, 1.f);
	EXPECT_EQ(Canvas->Batcher, Batcher);
	EXPECT_NE(Canvas->BlendWrapper, nullptr);
	EXPECT_EQ(Canvas->LastMaterial, nullptr);

	// SetClip always puts the cursor back at the new origin.
	Canvas->SetCursorPosition(9.f, 9.f);
	Canvas->SetClip(20, 30, 40, 50);
	EXPECT_EQ(Canvas->CursorX, 0.f);
	EXPECT_EQ(Canvas->CursorY, 0.f);
	EXPECT_EQ(Canvas->OriginX, 20.f);
	EXPECT_EQ(Canvas->ClipHeight, 50.f);
}

// A stock font that names no object logs one line and falls back to any
// font named "DefaultFont".
TEST_F(CanvasTest, InitLoadsTheStockFonts)
{
	UFont* Fallback = BuildBitmapFont(Pkg, "DefaultFont", FixedCellFontSpec(65, 66, 4, 4));
	ASSERT_NE(Fallback, nullptr);
	Canvas->StockTinyFontName = "CanvasTest.TestFont";
	Canvas->StockSmallFontName = "CanvasTest.NoSuchFont";
	Canvas->StockMediumFontName = "CanvasTest.TestFont_PageA";
	FLogLines Log;
	FOutputDevice* Saved = GlobalLog;
	GlobalLog = &Log;
	Canvas->Init(Pkg);
	GlobalLog = Saved;
	EXPECT_EQ(Canvas->Viewport, (UObject*)Pkg);
	EXPECT_EQ(Canvas->StockTinyFont, Font);
	EXPECT_EQ(Canvas->StockSmallFont, Fallback);
	EXPECT_EQ(Canvas->StockMediumFont, Fallback);
	const std::vector<std::string> Expected = {"Could not load stock Small font CanvasTest.NoSuchFont",
		"Could not load stock Medium font CanvasTest.TestFont_PageA"};
	std::vector<std::string> Stock;
	for (const std::string& L : Log.Lines)
		if (L.rfind("Could not load stock", 0) == 0)
			Stock.push_back(L);
	EXPECT_EQ(Stock, Expected);
}

// A configuration that names no stock font (an empty name) takes the
// fall-back as an unknown name does, instead of stopping the game.
TEST_F(CanvasTest, AnUnnamedStockFontTakesTheFallBack)
{
	UFont* Fallback = BuildBitmapFont(Pkg, "DefaultFont", FixedCellFontSpec(65, 66, 4, 4));
	ASSERT_NE(Fallback, nullptr);
	Canvas->StockTinyFontName = "CanvasTest.TestFont";
	Canvas->StockSmallFontName = FString();
	Canvas->StockMediumFontName = FString();
	Canvas->Init(Pkg);
	EXPECT_EQ(Canvas->StockTinyFont, Font);
	EXPECT_EQ(Canvas->StockSmallFont, Fallback);
	EXPECT_EQ(Canvas->StockMediumFont, Fallback);
}
