// Canvas text: measuring, wrapping, glyph runs with hot keys and clipping,
// the batching of glyphs and the cursor moves of DrawText.
#include "core/base/OutputDevice.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptPartWriter.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/framework/CanvasFixture.h"

#include <string>
#include <tuple>

namespace
{
	struct FMeasureCase
	{
		const char* Text;
		FLOAT ScaleX, ScaleY, LetterSpacing, LineSpacing;
		INT Kerning;
		INT LineW, LineH;       // GetTextSize
		INT WrappedW, WrappedH; // StrLen (wrapped, no drawing)
	};
} // namespace

// Widths by hand: A and B are 6 wide, the space 4, W 10, i 2, all 10 high.
// A single line leaves the spacing out after its last glyph; the wrapped
// measure keeps it and adds LineSpacing to the height.
TEST_F(CanvasTest, MeasuresTextInTheFont)
{
	const FMeasureCase Cases[] = {
		{"", 1.f, 1.f, 0.f, 0.f, 0, 0, 0, 0, 0},
		{"A", 1.f, 1.f, 0.f, 0.f, 0, 6, 10, 6, 10},
		{"AB", 1.f, 1.f, 1.f, 0.f, 1, 14, 10, 16, 10},
		{"Wi", 1.f, 1.f, 0.f, 0.f, 0, 12, 10, 12, 10},
		{"A B", 2.f, 2.f, 0.f, 0.f, 0, 32, 20, 32, 20},
		{"AB", 1.5f, 0.5f, 0.f, 0.f, 0, 18, 5, 18, 5},
		{"A", 1.f, 1.f, 0.f, 2.f, 0, 6, 10, 6, 12},
		{"AB", 1.f, 2.f, 0.f, 1.5f, 0, 12, 20, 12, 23},
	};
	for (const FMeasureCase& C : Cases)
	{
		SCOPED_TRACE(C.Text);
		Canvas->LetterSpacing = C.LetterSpacing;
		Canvas->LineSpacing = C.LineSpacing;
		Font->Kerning = C.Kerning;
		INT W = -1, H = -1;
		Canvas->GetTextSize(nullptr, W, H, C.Text, C.ScaleX, C.ScaleY);
		EXPECT_EQ(W, C.LineW);
		EXPECT_EQ(H, C.LineH);
		Canvas->SetCursorPosition(0.f, 0.f);
		Canvas->StrLen(C.ScaleX, C.ScaleY, Font, W, H, "%s", C.Text);
		EXPECT_EQ(W, C.WrappedW);
		EXPECT_EQ(H, C.WrappedH);
	}
	EXPECT_TRUE(DrawnTiles().empty());
}

namespace
{
	struct FWrapCase
	{
		const char* Text;
		INT ClipWidth;
		INT Width, Height;
		std::vector<std::string> Lines; // the characters drawn on each line
	};
} // namespace

// The wrap width is the clip width less the origin's X (10 here); lines
// are LineSpacing 2 apart (12 pixels).
TEST_F(CanvasTest, WrapsTextIntoTheClipBox)
{
	const FWrapCase Cases[] = {
		// Three words two wide: the first two, then the third.
		{"AAA AAA AAA", 60, 40, 24, {"AAA AAA", "AAA"}},
		// A word wider than the box breaks after its last glyph that fits.
		{"AAAAAAAAAA", 50, 36, 24, {"AAAAAA", "AAAA"}},
		// A line feed forces a break; the spaces after a break are skipped.
		{"AB\n  CD", 200, 12, 24, {"AB", "CD"}},
		// A first glyph wider than the box: nothing at all.
		{"W", 18, 0, 0, {}},
	};
	Canvas->LineSpacing = 2.f;
	for (const FWrapCase& C : Cases)
	{
		SCOPED_TRACE(C.Text);
		Canvas->SetClip(10, 20, C.ClipWidth, 100);
		INT W = -1, H = -1;
		Canvas->WrappedPrint(1, W, H, Font, 0, C.Text, 1.f, 1.f);
		EXPECT_EQ(W, C.Width);
		EXPECT_EQ(H, C.Height);
		EXPECT_EQ(Canvas->CursorX, 0.f);
		EXPECT_EQ(Canvas->CursorY, (FLOAT)C.Height);

		std::vector<FRecordedTile> Tiles = DrawnTiles();
		size_t t = 0;
		for (size_t Line = 0; Line < C.Lines.size(); Line++)
		{
			INT X = 10;
			for (char Ch : C.Lines[Line])
			{
				ASSERT_LT(t, Tiles.size());
				const FFontCharacter& G = Cell(Ch);
				EXPECT_EQ(Tiles[t].X1, X) << "line " << Line << " glyph " << Ch;
				EXPECT_EQ(Tiles[t].Y1, 20 + 12 * (INT)Line);
				EXPECT_EQ(Tiles[t].X2, X + G.USize);
				EXPECT_EQ(Tiles[t].Y2, 20 + 12 * (INT)Line + 10);
				EXPECT_EQ(Tiles[t].U1, G.StartU);
				EXPECT_EQ(Tiles[t].V1, G.StartV);
				EXPECT_EQ(Tiles[t].U2, G.StartU + G.USize);
				X += G.USize;
				t++;
			}
		}
		EXPECT_EQ(t, Tiles.size());
	}
}

TEST_F(CanvasTest, CentredTextStartsHalfTheFreeWidthIn)
{
	Canvas->SetClip(0, 0, 100, 100);
	Canvas->CanvasFlags |= UCanvas::bCenterText;
	Canvas->DrawText("AB", 1, 1.f, 1.f);
	std::vector<FRecordedTile> Tiles = DrawnTiles();
	ASSERT_EQ(Tiles.size(), 2u);
	EXPECT_EQ(Tiles[0].X1, 44);
	EXPECT_EQ(Tiles[1].X1, 50);
}

namespace
{
	struct FHotKeyCase
	{
		const char* Text;
		INT Advance;
		// Each tile: the glyph drawn, its X and its width.
		std::vector<std::tuple<char, INT, INT>> Tiles;
	};
} // namespace

// "&" underlines the next character with "_" (8 wide, cut to the B's 6)
// drawn over it; the advance after the B is the B's own.
TEST_F(CanvasTest, HotKeysUnderlineTheMarkedCharacter)
{
	const FHotKeyCase Cases[] = {
		{"A&BC", 18, {{'A', 0, 6}, {'B', 6, 6}, {'_', 6, 6}, {'C', 12, 6}}},
		{"A&&B", 18, {{'A', 0, 6}, {'&', 6, 6}, {'B', 12, 6}}},
		{"A&", 6, {{'A', 0, 6}}},
	};
	const FCanvasColour White{1.f, 1.f, 1.f, 1.f};
	for (const FHotKeyCase& C : Cases)
	{
		SCOPED_TRACE(C.Text);
		EXPECT_EQ(Canvas->DrawStringZ(Font, C.Text, ~0u, 0, 0, White, 0, 1.f, 1.f, 1, 0), C.Advance);
		std::vector<FRecordedTile> Tiles = DrawnTiles();
		ASSERT_EQ(Tiles.size(), C.Tiles.size());
		for (size_t i = 0; i < Tiles.size(); i++)
		{
			const FFontCharacter& G = Cell(std::get<0>(C.Tiles[i]));
			EXPECT_EQ(Tiles[i].X1, std::get<1>(C.Tiles[i]));
			EXPECT_EQ(Tiles[i].X2 - Tiles[i].X1, std::get<2>(C.Tiles[i]));
			EXPECT_EQ(Tiles[i].U1, G.StartU);
			EXPECT_EQ(Tiles[i].U2 - Tiles[i].U1, std::get<2>(C.Tiles[i]));
		}
	}
	// Without hot keys the "&" is an ordinary glyph.
	EXPECT_EQ(Canvas->DrawStringZ(Font, "A&B", ~0u, 0, 0, White, 0, 1.f, 1.f, 0, 0), 18);
}

namespace
{
	struct FClipCase
	{
		FLOAT CursorX, ScaleX;
		INT ClipWidth;
		INT X1, X2;     // on screen
		INT UCut, UEnd; // texture window from the cell's StartU
	};
} // namespace

// A glyph across the left edge is drawn from the origin with its window cut
// by the overhang divided by the scale; across the right edge it keeps what
// fits.
TEST_F(CanvasTest, ClippedTextCutsGlyphWindowsAtTheClipBox)
{
	const FClipCase Cases[] = {
		{-3.f, 1.f, 100, 20, 23, 3, 6},
		{-3.f, 2.f, 100, 20, 30, 1, 6},
		{16.f, 1.f, 20, 36, 40, 0, 4},
		{-6.f, 1.f, 100, 0, 0, 0, 0}, // wholly left of the box: nothing
	};
	for (const FClipCase& C : Cases)
	{
		SCOPED_TRACE(C.CursorX);
		Canvas->SetClip(20, 30, C.ClipWidth, 50);
		Canvas->CursorX = C.CursorX;
		Canvas->ClippedPrint(Font, "A", C.ScaleX, 1.f);
		std::vector<FRecordedTile> Tiles = DrawnTiles();
		if (C.X2 == 0)
		{
			EXPECT_TRUE(Tiles.empty());
			continue;
		}
		ASSERT_EQ(Tiles.size(), 1u);
		EXPECT_EQ(Tiles[0].X1, C.X1);
		EXPECT_EQ(Tiles[0].X2, C.X2);
		EXPECT_EQ(Tiles[0].Y1, 30);
		EXPECT_EQ(Tiles[0].U1, Cell('A').StartU + C.UCut);
		EXPECT_EQ(Tiles[0].U2, Cell('A').StartU + C.UEnd);
	}
	// A scale of 0 cuts nothing instead of dividing by it.
	Canvas->SetClip(20, 30, 100, 50);
	Canvas->CursorX = -3.f;
	Canvas->ClippedPrint(Font, "A", 0.f, 1.f);
	std::vector<FRecordedTile> Tiles = DrawnTiles();
	ASSERT_EQ(Tiles.size(), 1u);
	EXPECT_EQ(Tiles[0].U1, Cell('A').StartU);
}

// A remapping font draws the space for a code it has no entry for and
// glyph 127 for an entry of 256 or more; glyphs without a cell or page
// are skipped without advancing.
TEST_F(CanvasTest, RemappedAndMissingGlyphs)
{
	FBitmapFontSpec Spec = CanvasTestFontSpec();
	Spec.Glyphs.push_back(FFontGlyphSize{127, 9, 10});
	Spec.Remapped = true;
	Spec.Remap = {{'A', 'A'}, {'B', 300}};
	UFont* Remapped = BuildBitmapFont(Pkg, "RemapFont", Spec);
	ASSERT_NE(Remapped, nullptr);
	const FCanvasColour White{1.f, 1.f, 1.f, 1.f};
	EXPECT_EQ(Canvas->DrawStringZ(Remapped, "AZB", ~0u, 0, 0, White, 0, 1.f, 1.f, 0, 0), 6 + 4 + 9);
	std::vector<FRecordedTile> Tiles = DrawnTiles();
	ASSERT_EQ(Tiles.size(), 3u);
	EXPECT_EQ(Tiles[1].U1, Remapped->Characters[32].StartU);
	EXPECT_EQ(Tiles[2].U1, Remapped->Characters[127].StartU);

	// Cut the table below "C" and null the page of "B".
	Font->Characters.Remove(67, Font->Characters.Num - 67);
	Font->Characters['B'].TextureIndex = 1;
	EXPECT_EQ(Canvas->DrawStringZ(Font, "ABCA", ~0u, 0, 0, White, 0, 1.f, 1.f, 0, 0), 12);
	Tiles = DrawnTiles();
	ASSERT_EQ(Tiles.size(), 2u);
	EXPECT_EQ(Tiles[1].X1, 6);
}

// Glyphs on one page in one style go in one batch; a new style flushes it
// and sets the blend object up for its own.
TEST_F(CanvasTest, GlyphsBatchUntilTheStyleChanges)
{
	Canvas->DrawText("AB", 0, 1.f, 1.f);
	Canvas->DrawStyle = 3;
	Canvas->DrawText("C", 0, 1.f, 1.f);
	Canvas->FlushBatcher();
	ASSERT_EQ(Recorder.Draws.size(), 2u);
	EXPECT_EQ(Recorder.Draws[0].PrimitiveCount, 2);
	EXPECT_EQ(Recorder.Draws[0].Material, (UMaterial*)Canvas->BlendWrapper);
	EXPECT_EQ(Recorder.Draws[0].Inner, (UMaterial*)Font->Textures[0]);
	EXPECT_EQ(Recorder.Draws[0].FrameBufferBlending, 0);
	EXPECT_EQ(Recorder.Draws[0].AlphaRef, 127);
	EXPECT_EQ(Recorder.Draws[1].PrimitiveCount, 1);
	EXPECT_EQ(Recorder.Draws[1].FrameBufferBlending, 4);
	EXPECT_FALSE(Recorder.Draws[1].AlphaTest);
}

TEST_F(CanvasTest, DrawTextMovesTheCursor)
{
	// WrappedPrint leaves the cursor below the text; a line break moves
	// it down by the line's height once more.
	Canvas->DrawText("AB", 1, 1.f, 1.f);
	EXPECT_EQ(Canvas->CursorX, 0.f);
	EXPECT_EQ(Canvas->CursorY, 20.f);
	EXPECT_EQ(Canvas->LineHeight, 0.f);

	Canvas->SetCursorPosition(0.f, 0.f);
	Canvas->DrawText("AB", 0, 1.f, 1.f);
	EXPECT_EQ(Canvas->CursorX, 12.f);
	EXPECT_EQ(Canvas->CursorY, 10.f);
	EXPECT_EQ(Canvas->LineHeight, 10.f);

	// An empty text draws nothing; its line break still moves down.
	DrawnTiles();
	Canvas->SetCursorPosition(0.f, 0.f);
	Canvas->LineHeight = 7.f;
	Canvas->DrawText("", 1, 1.f, 1.f);
	EXPECT_EQ(Canvas->CursorY, 7.f);
	EXPECT_TRUE(DrawnTiles().empty());

	// Style 0 draws and moves nothing.
	Canvas->DrawStyle = 0;
	Canvas->DrawText("AB", 1, 1.f, 1.f);
	EXPECT_EQ(Canvas->CursorY, 7.f);
	EXPECT_TRUE(DrawnTiles().empty());
}

// Formatted text longer than the buffer is cut at its last character.
TEST_F(CanvasTest, FormattedTextIsCutAtTheBuffer)
{
	const std::string Long(CANVAS_TEXT_BUFFER + 1000, 'A');
	Canvas->SetClip(0, 0, 1000000, 100);
	INT W = 0, H = 0;
	Canvas->WrappedTextSizef(Font, W, H, "%s", Long.c_str());
	EXPECT_EQ(W, (CANVAS_TEXT_BUFFER - 1) * 6);
	EXPECT_EQ(H, 10);
}

namespace
{
	struct FScriptReports : public FOutputDevice
	{
		std::vector<std::string> Lines;
		void Serialize(const TCHAR* Text, EName) override { Lines.push_back(Text); }
	};

	constexpr INT NATIVE_TestTextSize = 3301;
	constexpr INT NATIVE_TestStrLen = 3302;
	constexpr INT NATIVE_TestDrawText = 3303;
	constexpr INT NATIVE_TestWrapString = 3304;
	constexpr INT NATIVE_TestDrawTextRotated = 3305;
	constexpr INT NATIVE_TestPushFullScreen = 3306;
	constexpr INT NATIVE_TestPopFullScreen = 3307;
} // namespace

// The natives through script: out operands receive the sizes; without a
// font they report it and leave the operands alone; an out operand that is
// not an array of strings takes no lines.
TEST_F(CanvasTest, TextNativesThroughScript)
{
	ASSERT_TRUE(BindEngineNative(NATIVE_TestTextSize, "intUCanvasexecTextSize"));
	ASSERT_TRUE(BindEngineNative(NATIVE_TestStrLen, "intUCanvasexecStrLen"));
	ASSERT_TRUE(BindEngineNative(NATIVE_TestDrawText, "intUCanvasexecDrawText"));
	ASSERT_TRUE(BindEngineNative(NATIVE_TestWrapString, "intUCanvasexecWrapStringToArray"));
	ASSERT_TRUE(BindEngineNative(NATIVE_TestDrawTextRotated, "intUCanvasexecDrawTextRotated"));
	UClass* Class = UCanvas::GetClassObject();
	ASSERT_TRUE(AddScriptPart(Class, Class->GetOuter()));
	UProperty* OutX = FindField<UProperty>(Class, "OriginX");
	UProperty* OutY = FindField<UProperty>(Class, "OriginY");
	ASSERT_NE(OutX, nullptr);
	ASSERT_NE(OutY, nullptr);
	FScriptReports Reports;
	ScriptReportDevice = &Reports;

	// TextSize at scale 1 on one line; StrLen wrapped at scale 2, the
	// cursor kept.
	Canvas->SetCursorPosition(5.f, 6.f);
	FScriptAssembler Code;
	Code.Native(NATIVE_TestTextSize).StringConst("AB").Instance(OutX).Instance(OutY).EndParms();
	RunScriptStatements(Canvas, Pkg, Code);
	EXPECT_EQ(Canvas->OriginX, 12.f);
	EXPECT_EQ(Canvas->OriginY, 10.f);
	FScriptAssembler Wrapped;
	Wrapped.Native(NATIVE_TestStrLen).StringConst("AB").Instance(OutX).Instance(OutY).FloatConst(2.f).FloatConst(2.f).EndParms();
	RunScriptStatements(Canvas, Pkg, Wrapped);
	EXPECT_EQ(Canvas->OriginX, 24.f);
	EXPECT_EQ(Canvas->OriginY, 20.f);
	EXPECT_EQ(Canvas->CursorX, 5.f);
	EXPECT_EQ(Canvas->CursorY, 6.f);

	// The line "AB" is taken into a float: nothing is written there.
	FScriptAssembler Lines;
	Lines.Native(NATIVE_TestWrapString).StringConst("AB|CD").Instance(OutX).FloatConst(100.f).EndParms();
	RunScriptStatements(Canvas, Pkg, Lines);
	EXPECT_EQ(Canvas->OriginX, 24.f);

	// No font: the reports, nothing written or drawn.
	Canvas->CurrentFont = nullptr;
	FScriptAssembler NoFont;
	NoFont.Native(NATIVE_TestTextSize).StringConst("AB").Instance(OutX).Instance(OutY).EndParms();
	NoFont.Native(NATIVE_TestDrawText).StringConst("AB").EndParms();
	NoFont.Native(NATIVE_TestDrawTextRotated).StringConst("").FloatConst(1.f).FloatConst(1.f).FloatConst(0.f).FloatConst(0.f).RotationConst(0, 0, 0).EndParms();
	NoFont.Native(NATIVE_TestDrawTextRotated).StringConst("A").FloatConst(1.f).FloatConst(1.f).FloatConst(0.f).FloatConst(0.f).RotationConst(0, 0, 0).EndParms();
	RunScriptStatements(Canvas, Pkg, NoFont, 4);
	ScriptReportDevice = nullptr;
	EXPECT_EQ(Canvas->OriginX, 24.f);
	const std::vector<std::string> Expected = {"TextSize: No font", "DrawText: No font", "DrawTextRotated: Missing text", "DrawTextRotated: No font"};
	EXPECT_EQ(Reports.Lines, Expected);
	EXPECT_TRUE(DrawnTiles().empty());
}

// The full-screen pair flushes what is queued and changes nothing else.
TEST_F(CanvasTest, FullScreenModeOnlyFlushes)
{
	ASSERT_TRUE(BindEngineNative(NATIVE_TestPushFullScreen, "intUCanvasexecPushFullScreenMode"));
	ASSERT_TRUE(BindEngineNative(NATIVE_TestPopFullScreen, "intUCanvasexecPopFullScreenMode"));
	Canvas->SetClip(3, 4, 50, 60);
	Canvas->DrawText("AB", 0, 1.f, 1.f);
	EXPECT_TRUE(Recorder.Draws.empty());
	FScriptAssembler Code;
	Code.Native(NATIVE_TestPushFullScreen).EndParms();
	Code.Native(NATIVE_TestPopFullScreen).EndParms();
	RunScriptStatements(Canvas, Pkg, Code, 2);
	ASSERT_EQ(Recorder.Draws.size(), 1u);
	EXPECT_EQ(Recorder.Draws[0].PrimitiveCount, 2);
	EXPECT_EQ(Canvas->OriginX, 3.f);
	EXPECT_EQ(Canvas->ClipHeight, 60.f);
	EXPECT_EQ(Canvas->CursorX, 12.f);
	EXPECT_EQ(Canvas->CursorY, 10.f);
}

// The batcher's own text drawing reads a font through its glyph source:
// the same cells and pages, "&" underlining the next character.
TEST_F(CanvasTest, TheBatcherDrawsTextThroughTheFontsGlyphSource)
{
	FFontGlyphSource Source(*Font);
	EXPECT_EQ(Source.GlyphCount(), Font->Characters.Num);
	EXPECT_EQ(Source.Page(0), (UMaterial*)Font->Textures[0]);
	EXPECT_EQ(Source.Page(1), nullptr);
	const INT Width = Canvas->Batcher->DrawString(30.f, 40.f, "AW", Source, 0xFFFFFFFFu);
	EXPECT_EQ(Width, 16);
	std::vector<FRecordedTile> Tiles = DrawnTiles();
	ASSERT_EQ(Tiles.size(), 2u);
	EXPECT_EQ(Tiles[1].X1, 36);
	EXPECT_EQ(Tiles[1].U1, Cell('W').StartU);
}
