// Canvas tiles: the blend set-up and batching of DrawTile, the cursor
// tiles and their natives, whole, mapped, scaled and justified tiles, the
// nine-slice and repeated boxes.
#include "core/script/Script.h"
#include "devkit/script/ScriptPartWriter.h"
#include "engine/render/ConstantMaterials.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/Texture.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/framework/CanvasFixture.h"

#include <cmath>

namespace
{
	constexpr INT NATIVE_TilesDrawTile = 3800;
	constexpr INT NATIVE_TilesDrawTileClipped = 3801;
	constexpr INT NATIVE_TilesDrawTileStretched = 3802;
	constexpr INT NATIVE_TilesDrawTileScaled = 3803;
	constexpr INT NATIVE_TilesDrawTileJustified = 3804;
	constexpr INT NATIVE_TilesDrawTileRotated = 3805;
	constexpr INT NATIVE_TilesDrawTileStretchedClip = 3806;
	constexpr INT NATIVE_TilesDrawTileTiledClip = 3807;

	// A rectangle as the recorder saw it: screen corners and texels.
	struct FTilesRect
	{
		INT X1, Y1, X2, Y2;
		INT U1, V1, U2, V2;
		bool operator==(const FTilesRect& O) const
		{
			return X1 == O.X1 && Y1 == O.Y1 && X2 == O.X2 && Y2 == O.Y2 && U1 == O.U1 && V1 == O.V1 && U2 == O.U2 && V2 == O.V2;
		}
	};
	std::ostream& operator<<(std::ostream& Out, const FTilesRect& R)
	{
		return Out << "(" << R.X1 << "," << R.Y1 << ")-(" << R.X2 << "," << R.Y2 << ") uv (" << R.U1 << "," << R.V1 << ")-(" << R.U2 << "," << R.V2
				   << ")";
	}
} // namespace

class CanvasTilesTest : public CanvasTest
{
protected:
	UTexture* Wide = nullptr;  // 32 x 16
	UTexture* Small = nullptr; // 8 x 8

	UTexture* MakeTexture(const TCHAR* Name, INT U, INT V)
	{
		UTexture* T = ConstructObject<UTexture>(UTexture::GetClassObject(), Pkg, FName(Name, FNAME_Add), 0);
		T->Format = TF_RGBA8;
		T->Init(U, V);
		T->TexCoordScale = 1;
		return T;
	}
	void SetUp() override
	{
		CanvasTest::SetUp();
		Wide = MakeTexture("TilesWide", 32, 16);
		Small = MakeTexture("TilesSmall", 8, 8);
	}
	std::vector<FTilesRect> Rects()
	{
		std::vector<FTilesRect> Out;
		for (const FRecordedTile& T : DrawnTiles())
			Out.push_back({T.X1, T.Y1, T.X2, T.Y2, T.U1, T.V1, T.U2, T.V2});
		return Out;
	}
	void BindTileNatives()
	{
		const std::pair<INT, const TCHAR*> Natives[] = {{NATIVE_TilesDrawTile, "intUCanvasexecDrawTile"},
			{NATIVE_TilesDrawTileClipped, "intUCanvasexecDrawTileClipped"}, {NATIVE_TilesDrawTileStretched, "intUCanvasexecDrawTileStretched"},
			{NATIVE_TilesDrawTileScaled, "intUCanvasexecDrawTileScaled"}, {NATIVE_TilesDrawTileJustified, "intUCanvasexecDrawTileJustified"},
			{NATIVE_TilesDrawTileRotated, "intUCanvasexecDrawTileRotated"},
			{NATIVE_TilesDrawTileStretchedClip, "intUCanvasexecDrawTileStretchedClip"},
			{NATIVE_TilesDrawTileTiledClip, "intUCanvasexecDrawTileTiledClip"}};
		for (const auto& N : Natives)
			ASSERT_TRUE(BindEngineNative(N.first, N.second)) << N.second;
	}
	void Run(FScriptAssembler& Code, INT Statements = 1) { RunScriptStatements(Canvas, Pkg, Code, Statements); }
};

// Each style sets the shared blend object up as the table says; styles
// past 7 keep what the previous tile left, and 255 draws the texture
// itself.
TEST_F(CanvasTilesTest, StylesSetUpTheSharedBlendObject)
{
	struct FStyleCase
	{
		BYTE Style;
		DWORD TextureFlags;
		BYTE Blending;
		bool AlphaTest;
		BYTE AlphaRef;
	};
	// The blend object starts each case at blending 7, alpha test on and
	// reference 99, so that "unchanged" shows.
	const FStyleCase Cases[] = {
		{1, 0, 0, false, 127},
		{1, TEXF_Alpha | TEXF_Masked, 2, true, 127},
		{0, TEXF_Masked, 0, true, 127},
		{2, 0, 0, true, 127},
		{3, 0, 4, false, 99},
		{4, 0, 1, false, 99},
		{5, 0, 2, true, 0},
		{6, 0, 6, true, 0},
		{7, 0, 5, false, 99},
		{8, 0, 7, true, 99},
		{200, 0, 7, true, 99},
	};
	for (const FStyleCase& C : Cases)
	{
		SCOPED_TRACE((int)C.Style);
		Canvas->BlendWrapper->FrameBufferBlending = 7;
		Canvas->BlendWrapper->BlendFlags = UFinalBlend::bAlphaTest | UFinalBlend::bWriteDepth | UFinalBlend::bTwoSided;
		Canvas->BlendWrapper->AlphaRef = 99;
		Wide->TextureFlags = C.TextureFlags;
		Canvas->DrawStyle = C.Style;
		Canvas->DrawTile(Wide, FCanvasColour{1.f, 0.5f, 0.f, 1.f}, FCanvasColour{}, 0, 1.f, 2.f, 3.f, 4.f, 0.f, 0.f, 3.f, 4.f, 0.f);
		Canvas->FlushBatcher();
		ASSERT_FALSE(Recorder.Draws.empty());
		const FRecordedDraw& D = Recorder.Draws.back();
		EXPECT_EQ(D.Material, (UMaterial*)Canvas->BlendWrapper);
		EXPECT_EQ(D.Inner, (UMaterial*)Wide);
		EXPECT_EQ(D.FrameBufferBlending, C.Blending);
		EXPECT_EQ(D.AlphaTest, C.AlphaTest);
		EXPECT_EQ(D.AlphaRef, C.AlphaRef);
		EXPECT_EQ(Canvas->BlendWrapper->BlendFlags & (UFinalBlend::bWriteDepth | UFinalBlend::bTwoSided), 0u);
		Recorder.Reset();
	}
	// Style 255: the texture without the blend object; colour floored.
	Canvas->DrawStyle = 255;
	Canvas->DrawTile(Wide, FCanvasColour{1.f, 0.5f, 0.f, 1.f}, FCanvasColour{}, 0, 1.f, 2.f, 3.f, 4.f, 0.f, 0.f, 3.f, 4.f, 0.f);
	const std::vector<FRecordedTile> Tiles = DrawnTiles();
	ASSERT_EQ(Tiles.size(), 1u);
	EXPECT_EQ(Tiles[0].Material, (UMaterial*)Wide);
	const BYTE Expected[4] = {255, 127, 0, 255};
	EXPECT_EQ(0, memcmp(Tiles[0].Colour, Expected, 4));
	EXPECT_EQ((FTilesRect{Tiles[0].X1, Tiles[0].Y1, Tiles[0].X2, Tiles[0].Y2, Tiles[0].U1, Tiles[0].V1, Tiles[0].U2, Tiles[0].V2}),
		(FTilesRect{1, 2, 4, 6, 0, 0, 3, 4}));
}

// Tiles of one texture in one style share a draw; a second texture in the
// same style starts another. Other materials go as they are, and null
// materials draw nothing.
TEST_F(CanvasTilesTest, TilesBatchUntilTheTextureChanges)
{
	const FCanvasColour White{1.f, 1.f, 1.f, 1.f};
	Canvas->DrawTile(Wide, White, FCanvasColour{}, 0, 0.f, 0.f, 4.f, 4.f, 0.f, 0.f, 4.f, 4.f, 0.f);
	Canvas->DrawTile(Wide, White, FCanvasColour{}, 0, 10.f, 0.f, 4.f, 4.f, 0.f, 0.f, 4.f, 4.f, 0.f);
	Canvas->DrawTile(Small, White, FCanvasColour{}, 0, 20.f, 0.f, 4.f, 4.f, 0.f, 0.f, 4.f, 4.f, 0.f);
	Canvas->DrawTile(nullptr, White, FCanvasColour{}, 0, 30.f, 0.f, 4.f, 4.f, 0.f, 0.f, 4.f, 4.f, 0.f);
	UConstantColor* Constant = ConstructObject<UConstantColor>(UConstantColor::GetClassObject(), Pkg, FName("TilesConstant", FNAME_Add), 0);
	Canvas->DrawTile(Constant, White, FCanvasColour{}, 0, 40.f, 0.f, 4.f, 4.f, 0.f, 0.f, 4.f, 4.f, 0.f);
	EXPECT_EQ(Canvas->LastMaterial, (UMaterial*)Small);
	Canvas->FlushBatcher();
	ASSERT_EQ(Recorder.Draws.size(), 3u);
	EXPECT_EQ(Recorder.Draws[0].PrimitiveCount, 2);
	EXPECT_EQ(Recorder.Draws[0].Inner, (UMaterial*)Wide);
	EXPECT_EQ(Recorder.Draws[1].PrimitiveCount, 1);
	EXPECT_EQ(Recorder.Draws[1].Inner, (UMaterial*)Small);
	EXPECT_EQ(Recorder.Draws[2].Material, (UMaterial*)Constant);
}

// The cursor tiles draw at the origin plus cursor with the window in the
// material's texels, and move the cursor on; style 0 only moves it.
TEST_F(CanvasTilesTest, CursorTilesAdvanceTheCursor)
{
	Wide->TexCoordScale = 2;
	Canvas->SetOrigin(100.f, 50.f);
	Canvas->SetCursorPosition(3.f, 4.f);
	Canvas->LetterSpacing = 2.f;
	Canvas->DrawTileAtCursor(Wide, 10.f, 12.f, 1.f, 2.f, 5.f, 6.f);
	EXPECT_EQ(Canvas->CursorX, 15.f);
	EXPECT_EQ(Canvas->CursorY, 4.f);
	EXPECT_EQ(Canvas->LineHeight, 12.f);
	Canvas->DrawStyle = 0;
	Canvas->DrawTileAtCursor(Wide, 10.f, 20.f, 0.f, 0.f, 1.f, 1.f);
	EXPECT_EQ(Canvas->CursorX, 27.f);
	EXPECT_EQ(Canvas->LineHeight, 20.f);
	// Without a material nothing happens at all.
	Canvas->DrawTileAtCursor(nullptr, 10.f, 30.f, 0.f, 0.f, 1.f, 1.f);
	EXPECT_EQ(Canvas->CursorX, 27.f);
	const std::vector<FTilesRect> Expected = {{103, 54, 113, 66, 2, 4, 12, 16}};
	EXPECT_EQ(Rects(), Expected);

	// The native does the same.
	BindTileNatives();
	Canvas->DrawStyle = 1;
	Canvas->SetCursorPosition(0.f, 0.f);
	FScriptAssembler Code;
	Code.Native(NATIVE_TilesDrawTile).ObjectConst(Wide).FloatConst(8.f).FloatConst(8.f).FloatConst(0.f).FloatConst(0.f).FloatConst(4.f).FloatConst(4.f).EndParms();
	Run(Code);
	EXPECT_EQ(Canvas->CursorX, 10.f);
	const std::vector<FTilesRect> ByScript = {{100, 50, 108, 58, 0, 0, 8, 8}};
	EXPECT_EQ(Rects(), ByScript);
}

// DrawTileClipped cuts the tile at the clip box and its window in
// proportion; the cursor moves by the clipped width.
TEST_F(CanvasTilesTest, ClippedTilesCutTheirWindowAtTheClipBox)
{
	BindTileNatives();
	struct FClipCase
	{
		const char* What;
		FLOAT CursorX, CursorY, XL, YL;
		std::vector<FTilesRect> Drawn;
		FLOAT CursorAfter, LineHeightAfter;
	};
	// Origin (10, 20), clip box 100 x 60, letter spacing 1; window
	// (0, 0, 50, 40).
	const FClipCase Cases[] = {
		// Cursor at -10: 40 wide at the origin, the window starting a
		// fifth in.
		{"left", -10.f, 0.f, 50.f, 40.f, {{10, 20, 50, 60, 10, 0, 50, 40}}, 41.f, 40.f},
		{"top", 0.f, -20.f, 50.f, 40.f, {{10, 20, 60, 40, 0, 20, 50, 40}}, 51.f, 20.f},
		{"right and bottom", 80.f, 40.f, 50.f, 40.f, {{90, 60, 110, 80, 0, 0, 20, 20}}, 101.f, 20.f},
		{"inside", 5.f, 5.f, 50.f, 40.f, {{15, 25, 65, 65, 0, 0, 50, 40}}, 56.f, 40.f},
		// Cut away entirely: nothing drawn, and no window scaled by a
		// width of zero or less.
		{"gone left", -60.f, 0.f, 50.f, 40.f, {}, -9.f, 40.f},
		{"past the right", 120.f, 0.f, 50.f, 40.f, {}, 101.f, 40.f},
		{"no width", 0.f, 0.f, 0.f, 40.f, {}, 0.f, 0.f},
		{"no height", 0.f, 0.f, 50.f, -1.f, {}, 0.f, 0.f},
	};
	for (const FClipCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		Canvas->SetClip(10, 20, 100, 60);
		Canvas->LetterSpacing = 1.f;
		Canvas->LineHeight = 0.f;
		Canvas->SetCursorPosition(C.CursorX, C.CursorY);
		FScriptAssembler Code;
		Code.Native(NATIVE_TilesDrawTileClipped).ObjectConst(Wide).FloatConst(C.XL).FloatConst(C.YL).FloatConst(0.f).FloatConst(0.f).FloatConst(50.f).FloatConst(40.f).EndParms();
		Run(Code);
		EXPECT_EQ(Rects(), C.Drawn);
		EXPECT_EQ(Canvas->CursorX, C.CursorAfter);
		EXPECT_EQ(Canvas->LineHeight, C.LineHeightAfter);
	}
}

// The nine-slice: corners from the window's corners, the middles stretched
// from single texel columns and rows; a box smaller than the window gets
// only its four corners, each half the box.
TEST_F(CanvasTilesTest, StretchedBoxesAreNineSlices)
{
	Canvas->SetOrigin(500.f, 500.f); // not used by the box operations
	Canvas->DrawTileStretchedClip(Wide, 10.f, 20.f, 100.f, 50.f, 7.f, 7.f, 32.f, 16.f);
	EXPECT_EQ(Canvas->CursorX, 10.f);
	EXPECT_EQ(Canvas->CursorY, 20.f);
	const std::vector<FTilesRect> Nine = {
		{26, 20, 94, 28, 16, 0, 17, 8},  // top middle
		{26, 62, 94, 70, 16, 8, 17, 16}, // bottom middle
		{10, 28, 26, 62, 0, 8, 16, 9},   // left middle
		{94, 28, 110, 62, 16, 8, 32, 9}, // right middle
		{26, 28, 94, 62, 16, 8, 17, 9},  // centre
		{10, 20, 26, 28, 0, 0, 16, 8},   // corners
		{94, 20, 110, 28, 16, 0, 32, 8},
		{10, 62, 26, 70, 0, 8, 16, 16},
		{94, 62, 110, 70, 16, 8, 32, 16},
	};
	EXPECT_EQ(Rects(), Nine);

	Canvas->DrawTileStretchedClip(Wide, 0.f, 0.f, 20.f, 10.f, 0.f, 0.f, 32.f, 16.f);
	const std::vector<FTilesRect> Corners = {
		{0, 0, 10, 5, 0, 0, 10, 5},
		{10, 0, 20, 5, 22, 0, 32, 5},
		{0, 5, 10, 10, 0, 11, 10, 16},
		{10, 5, 20, 10, 22, 11, 32, 16},
	};
	EXPECT_EQ(Rects(), Corners);

	// DrawTileStretched: the whole material from (X, Y); style 0 and a
	// null material only move the cursor.
	Canvas->DrawTileStretched(Small, 0.f, 0.f, 8.f, 8.f);
	EXPECT_EQ(Rects().size(), 4u);
	Canvas->DrawStyle = 0;
	Canvas->DrawTileStretched(Small, 3.f, 4.f, 100.f, 100.f);
	Canvas->DrawStyle = 1;
	Canvas->DrawTileStretched(nullptr, 5.f, 6.f, 100.f, 100.f);
	EXPECT_TRUE(Rects().empty());
	EXPECT_EQ(Canvas->CursorX, 5.f);
	EXPECT_EQ(Canvas->CursorY, 6.f);
}

// The whole-material, mapped, texel-for-pixel, scaled and whole-pixel
// tiles place what the table says.
TEST_F(CanvasTilesTest, WholeMappedScaledAndRepeatedTiles)
{
	const FCanvasColour White{1.f, 1.f, 1.f, 1.f};
	Canvas->DrawWholeTile(Wide, White, FCanvasColour{}, 5.f, 6.f, 64.f, 8.f, 0.f);
	Canvas->DrawWholeTileStyled(Small, 0.f, 0.f, 4.f, 4.f);
	Canvas->DrawTileMapped(Small, White, FCanvasColour{}, 20.f, 30.f, 10.f, 10.f, 0.5f, 10.f, 10.f, 0.f);
	Canvas->DrawTileAt(Small, 1.f, 2.f, 20.f, 20.f);
	Canvas->DrawTileScaled(Wide, 7.f, 8.f, 0.5f, 2.f);
	Canvas->DrawTileTiledClip(Small, 1.4f, 2.5f, 10.6f, 3.2f, 1.f, 2.f, 30.f, 40.f);
	EXPECT_EQ(Canvas->CursorX, 1.f);
	EXPECT_EQ(Canvas->CursorY, 3.f);
	const std::vector<FTilesRect> Expected = {
		{5, 6, 69, 14, 0, 0, 32, 16},
		{0, 0, 4, 4, 0, 0, 8, 8},
		{20, 30, 30, 40, 13, 18, 18, 23}, // U = (20 - 10) x 0.5 + 8
		{1, 2, 21, 22, 0, 0, 20, 20},
		{7, 8, 23, 40, 0, 0, 32, 16},
		{1, 3, 12, 6, 1, 2, 31, 42},
	};
	EXPECT_EQ(Rects(), Expected);

	// Style 0 draws none of the styled ones; null materials draw nothing.
	Canvas->DrawStyle = 0;
	Canvas->DrawWholeTileStyled(Small, 0.f, 0.f, 4.f, 4.f);
	Canvas->DrawTileAt(Small, 1.f, 2.f, 20.f, 20.f);
	Canvas->DrawTileScaled(Wide, 7.f, 8.f, 0.5f, 2.f);
	Canvas->DrawTileTiledClip(Small, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f);
	Canvas->DrawStyle = 1;
	Canvas->DrawWholeTile(nullptr, White, FCanvasColour{}, 5.f, 6.f, 64.f, 8.f, 0.f);
	Canvas->DrawTileMapped(nullptr, White, FCanvasColour{}, 20.f, 30.f, 10.f, 10.f, 0.5f, 10.f, 10.f, 0.f);
	EXPECT_TRUE(Rects().empty());
}

// A justified tile keeps the material's aspect in its box, the free room
// split by the justification; a box or material without room draws
// nothing.
TEST_F(CanvasTilesTest, JustifiedTilesKeepTheMaterialsAspect)
{
	struct FJustifyCase
	{
		BYTE Justification;
		FLOAT XL, YL;
		std::vector<FTilesRect> Drawn;
	};
	// The wide texture is 2:1; the box starts at (10, 10).
	const FJustifyCase Cases[] = {
		{0, 64.f, 32.f, {{10, 10, 74, 42, 0, 0, 32, 16}}},
		{1, 100.f, 20.f, {{40, 10, 80, 30, 0, 0, 32, 16}}},
		{2, 100.f, 20.f, {{70, 10, 110, 30, 0, 0, 32, 16}}},
		{0, 100.f, 20.f, {{10, 10, 50, 30, 0, 0, 32, 16}}},
		{1, 40.f, 100.f, {{10, 50, 50, 70, 0, 0, 32, 16}}},
		{2, 40.f, 100.f, {{10, 90, 50, 110, 0, 0, 32, 16}}},
		{1, 0.f, 100.f, {}},
		{1, 40.f, 0.f, {}},
		{1, -40.f, -20.f, {}},
	};
	for (const FJustifyCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << (int)C.Justification << " " << C.XL << " x " << C.YL);
		Canvas->DrawTileJustified(Wide, C.Justification, 10.f, 10.f, C.XL, C.YL);
		EXPECT_EQ(Rects(), C.Drawn);
	}
	UTexture* Empty = MakeTexture("TilesEmpty", 0, 0);
	Canvas->DrawTileJustified(Empty, 1, 0.f, 0.f, 10.f, 10.f);
	EXPECT_TRUE(Rects().empty());
}

// The natives that pass the cursor: the boxes at the cursor without the
// origin, their windows in the material's texels; the rotated tile at the
// origin plus cursor.
TEST_F(CanvasTilesTest, TileNativesThroughScript)
{
	BindTileNatives();
	Wide->TexCoordScale = 2;
	Canvas->SetOrigin(100.f, 100.f);
	Canvas->SetCursorPosition(10.f, 20.f);
	FScriptAssembler Code;
	Code.Native(NATIVE_TilesDrawTileScaled).ObjectConst(Small).FloatConst(2.f).FloatConst(1.f).EndParms();
	Code.Native(NATIVE_TilesDrawTileJustified).ObjectConst(Wide).ByteConst(1).FloatConst(100.f).FloatConst(20.f).EndParms();
	Code.Native(NATIVE_TilesDrawTileTiledClip)
		.ObjectConst(Wide)
		.FloatConst(5.f)
		.FloatConst(6.f)
		.FloatConst(1.f)
		.FloatConst(2.f)
		.FloatConst(3.f)
		.FloatConst(4.f)
		.FloatConst(0.f)
		.FloatConst(0.f)
		.FloatConst(1.f)
		.FloatConst(1.f)
		.ObjectConst(nullptr)
		.EndParms();
	Code.Native(NATIVE_TilesDrawTileStretchedClip)
		.ObjectConst(Wide)
		.FloatConst(10.f)
		.FloatConst(10.f)
		.FloatConst(0.f)
		.FloatConst(0.f)
		.FloatConst(10.f)
		.FloatConst(5.f)
		.EndParms();
	Code.Native(NATIVE_TilesDrawTileStretched).ObjectConst(Small).FloatConst(8.f).FloatConst(8.f).EndParms();
	Run(Code, 5);
	const std::vector<FTilesRect> Expected = {
		{10, 20, 26, 28, 0, 0, 8, 8},
		{40, 20, 80, 40, 0, 0, 32, 16},
		{10, 20, 15, 26, 2, 4, 8, 12},
		// A 20 x 10 window into a 10 x 10 box: corners 5 x 5.
		{10, 20, 15, 25, 0, 0, 5, 5},
		{15, 20, 20, 25, 15, 0, 20, 5},
		{10, 25, 15, 30, 0, 5, 5, 10},
		{15, 25, 20, 30, 15, 5, 20, 10},
		{10, 20, 14, 24, 0, 0, 4, 4},
		{14, 20, 18, 24, 4, 0, 8, 4},
		{10, 24, 14, 28, 0, 4, 4, 8},
		{14, 24, 18, 28, 4, 4, 8, 8},
	};
	EXPECT_EQ(Rects(), Expected);

	// The rotated tile: two triangles whose corners are the tile's, at the
	// origin plus cursor; the cursor stays.
	Canvas->SetCursorPosition(10.f, 20.f);
	FScriptAssembler Rotated;
	Rotated.Native(NATIVE_TilesDrawTileRotated)
		.ObjectConst(Wide)
		.FloatConst(8.f)
		.FloatConst(4.f)
		.FloatConst(0.f)
		.FloatConst(0.f)
		.FloatConst(4.f)
		.FloatConst(2.f)
		.FloatConst(0.f)
		.FloatConst(0.f)
		.RotationConst(0, 0, 0)
		.EndParms();
	Run(Rotated);
	Canvas->FlushBatcher();
	ASSERT_EQ(Recorder.Draws.size(), 1u);
	EXPECT_NE(Recorder.Draws[0].PrimitiveType, PT_SpriteList);
	INT MinX = 1 << 20, MaxX = -(1 << 20), MinY = 1 << 20, MaxY = -(1 << 20), MaxU = 0;
	for (const FCanvasVertex& V : Recorder.Draws[0].Vertices)
	{
		MinX = std::min<INT>(MinX, V.X), MaxX = std::max<INT>(MaxX, V.X);
		MinY = std::min<INT>(MinY, V.Y), MaxY = std::max<INT>(MaxY, V.Y);
		MaxU = std::max<INT>(MaxU, V.U);
	}
	EXPECT_EQ(MinX, 110);
	EXPECT_EQ(MaxX, 118);
	EXPECT_EQ(MinY, 120);
	EXPECT_EQ(MaxY, 124);
	EXPECT_EQ(MaxU, 8);
	EXPECT_EQ(Canvas->CursorX, 10.f);
}
