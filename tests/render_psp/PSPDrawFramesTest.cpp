// Frames drawn through the console render device and its draw paths, run
// by the host graphics engine and compared pixel for pixel with pictures
// kept under tests/render_psp/golden (QOR_GOLDEN_UPDATE=1 writes them
// afresh), with a few pixels checked by hand. Each frame starts from the
// state the frame start leaves (texturing on, the buffer not on display
// as the target) and draws with materials, as the engine does: draws that
// test vertex colours use a neutral grey texel, which the doubled
// fragment colour turns back into the vertex colour.
#include "devkit/render/FontWriter.h"
#include "engine/framework/Canvas.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/LightRenderInfo.h"
#include "engine/render/Texture.h"
#include "platform/Display.h"
#include "platform/graphics/GeExecutor.h"
#include "platform/graphics/GfxStates.h"
#include "tests/render_psp/PSPDrawFixture.h"
#include "tests/support/GoldenPicture.h"

#include <functional>

namespace
{
	struct FPixel
	{
		int R, G, B; // 5, 6 and 5 bits
	};

	class PSPDrawFrameTest : public PSPDrawTest
	{
	protected:
		DWORD Target = 0;

		// One grey texel (0x7F a channel, blue first), opaque.
		UTexture* NeutralTexture() { return MakeTexture(TF_RGBA8, 1, 1, {0x7F, 0x7F, 0x7F, 0xFF}); }

		// One frame as the frame draw makes it: cleared to Background (an
		// engine colour), then Draw; run and shown when the next frame
		// starts. Target is the buffer the display then shows.
		void DrawFrame(DWORD Background, const std::function<void()>& Draw)
		{
			const DWORD Abgr = (Background & 0xFF00FF00) | ((Background >> 16) & 0xFF) | ((Background & 0xFF) << 16);
			Target = DrawScreenFrame(Abgr, Draw);
			ASSERT_TRUE(Target == GE_FRAME_BUFFER_A || Target == GE_FRAME_BUFFER_B) << Target;
		}
		FPixel At(int X, int Y) const
		{
			const uint16_t P = ((const uint16_t*)PlatformPtr(EDRAM_BASE + Target))[Y * GE_BUFFER_STRIDE + X];
			return FPixel{P & 31, (P >> 5) & 63, P >> 11};
		}
		void Compare(const char* Name) { CompareFrameWithGolden(EDRAM_BASE + Target, QOR_GOLDEN_DIR, QOR_GOLDEN_OUT, Name); }
	};

	void ExpectPixel(const FPixel& Got, int R, int G, int B, int Tolerance, const char* Where)
	{
		EXPECT_NEAR(Got.R, R, Tolerance) << Where;
		EXPECT_NEAR(Got.G, G, Tolerance) << Where;
		EXPECT_NEAR(Got.B, B, Tolerance) << Where;
	}

	// Opaque drawing is dithered: a drawn pixel may be one step off its
	// colour in each channel.

	// Colour bytes red, green, blue, alpha from the lowest up.
	constexpr DWORD CanvasRgba(BYTE R, BYTE G, BYTE B)
	{
		return (DWORD)R | (DWORD)G << 8 | (DWORD)B << 16 | 0xFF000000u;
	}
} // namespace

// Two canvas tiles through the 2D draw: a red sprite and, half-bright, a
// white one overlapping it; a sprite covers its first corner up to, not
// including, its second.
TEST_F(PSPDrawFrameTest, CanvasSprite)
{
	UTexture* Neutral = NeutralTexture();
	DrawFrame(0xFF102040, [&] {
		FCanvasUtil Canvas(GE_SCREEN_WIDTH, GE_SCREEN_HEIGHT, RI);
		Canvas.DrawTile(Neutral, CanvasRgba(255, 0, 0), 0, 100.f, 50.f, 180.f, 120.f, 0.f, 0.f, 1.f, 1.f);
		Canvas.DrawTile(Neutral, CanvasRgba(255, 255, 255), 1, 160.5f, 100.f, 300.f, 200.f, 0.f, 0.f, 1.f, 1.f);
	});
	ExpectPixel(At(100, 50), 31, 0, 0, 0, "red corner");
	ExpectPixel(At(159, 119), 31, 0, 0, 0, "red under nothing");
	ExpectPixel(At(180, 60), 0x10 >> 3, 0x20 >> 2, 0x40 >> 3, 1, "right of red");
	ExpectPixel(At(160, 100), 15, 31, 15, 1, "grey over red");
	ExpectPixel(At(299, 199), 15, 31, 15, 1, "grey corner");
	ExpectPixel(At(300, 199), 0x10 >> 3, 0x20 >> 2, 0x40 >> 3, 1, "right of grey");
	Compare("canvas_sprite");
}

// Canvas lines, drawn with the canvas's own line material (a final blend
// over a white texel) while texturing is on: a horizontal yellow line, a
// vertical cyan one and a white diagonal, all in one batch.
TEST_F(PSPDrawFrameTest, CanvasLines)
{
	DrawFrame(0xFF000000, [&] {
		FCanvasUtil Canvas(GE_SCREEN_WIDTH, GE_SCREEN_HEIGHT, RI);
		Canvas.DrawLine(CanvasRgba(255, 255, 0), 50.f, 200.f, 400.f, 200.f);
		Canvas.DrawLine(CanvasRgba(0, 255, 255), 30.f, 10.f, 30.f, 260.f);
		Canvas.DrawLine(CanvasRgba(255, 255, 255), 100.f, 20.f, 300.f, 180.f);
	});
	ExpectPixel(At(200, 200), 31, 63, 0, 1, "on the yellow line");
	ExpectPixel(At(200, 201), 0, 0, 0, 0, "below it");
	ExpectPixel(At(30, 100), 0, 63, 31, 1, "on the cyan line");
	ExpectPixel(At(31, 100), 0, 0, 0, 0, "beside it");
	ExpectPixel(At(200, 100), 31, 63, 31, 1, "on the diagonal");
	Compare("canvas_lines");
}

// A lit triangle through the indexed path: white vertices with normals
// facing the light (bright), across it (ambient only) and between, under a
// dim global ambient, shaded smoothly.
TEST_F(PSPDrawFrameTest, LitTriangle)
{
	FDrawTestStream S;
	S.Stride = 36;
	S.Components = {{4, 1}, {4, 2}, {1, 3}};
	const float Positions[3][4] = {{-0.8f, -0.8f, 0.f, 0.f}, {0.8f, -0.8f, 0.f, 0.f}, {0.f, 0.8f, 0.f, 0.f}};
	const float Normals[3][4] = {{0.f, 0.f, 1.f, 0.f}, {1.f, 0.f, 0.f, 0.f}, {0.f, 0.6f, 0.8f, 0.f}};
	for (int i = 0; i < 3; i++)
	{
		S.Put(i * 36, Positions[i]);
		S.Put(i * 36 + 16, Normals[i]);
		S.Put(i * 36 + 32, 0xFFFFFFFFu);
	}
	FDrawTestIndices I;
	I.Indices = {0, 1, 2};
	FLightRenderInfo Light{};
	Light.Colour[0] = 1.f;
	Light.Colour[1] = 0.5f;
	Light.Colour[2] = 0.25f;
	Light.Direction = FVector(0.f, 0.f, -1.f);
	UTexture* Neutral = NeutralTexture();
	DrawFrame(0xFF000000, [&] {
		PlatformGfxAmbient(0xFF202020);
		RI->SetTransform(TT_World, IdentityMatrix);
		RI->SetTransform(TT_View, IdentityMatrix);
		RI->SetTransform(TT_Projection, IdentityMatrix);
		RI->SetMaterial(Neutral);
		RI->SetLights(0, &Light);
		RI->SetLighting(1, 0, 0, 0);
		RI->SetStaticStream(&S);
		RI->SetIndexBuffer(&I, 0);
		RI->DrawPrimitive(PT_TriangleList, 0, 1, 0, 2);
		RI->SetLighting(0, 0, 0, 0);
		RI->ClearLights();
	});
	// Near the vertex facing the light: ambient plus the full light.
	ExpectPixel(At(52, 242), 31, 39, 11, 3, "lit corner");
	// Near the vertex across it: ambient only.
	ExpectPixel(At(426, 242), 4, 8, 4, 2, "unlit corner");
	ExpectPixel(At(240, 20), 0, 0, 0, 0, "above the apex");
	Compare("lit_triangle");
}

// A batch of canvas quads: a grid of coloured axis-aligned quads and two
// free quads, one draw through the real device.
TEST_F(PSPDrawFrameTest, CanvasQuadBatch)
{
	UTexture* Neutral = NeutralTexture();
	DrawFrame(0xFF202020, [&] {
		FCanvasUtil Canvas(GE_SCREEN_WIDTH, GE_SCREEN_HEIGHT, RI);
		for (int Row = 0; Row < 4; Row++)
			for (int Col = 0; Col < 8; Col++)
			{
				FCanvasQuad Q{};
				Q.X[0] = 20.f + 50.f * Col, Q.Y[0] = 20.f + 40.f * Row;
				Q.X[3] = Q.X[0] + 40.f, Q.Y[3] = Q.Y[0] + 30.f;
				Q.Colour = CanvasRgba((BYTE)(Col * 36), (BYTE)(Row * 80), (BYTE)(255 - Col * 30));
				Q.AxisAligned = 1;
				Q.Material = Neutral;
				Canvas.DrawQuad(Q);
			}
		FCanvasQuad Free{};
		Free.Material = Neutral;
		const float X[4] = {60.f, 20.f, 200.f, 160.f}, Y[4] = {190.f, 260.f, 190.f, 260.f};
		memcpy(Free.X, X, sizeof(X));
		memcpy(Free.Y, Y, sizeof(Y));
		Free.Colour = CanvasRgba(255, 255, 255);
		Canvas.DrawQuad(Free);
		const float X2[4] = {300.f, 250.f, 450.f, 400.f};
		memcpy(Free.X, X2, sizeof(X2));
		Free.Colour = CanvasRgba(255, 128, 0);
		Canvas.DrawQuad(Free);
	});
	ExpectPixel(At(25, 25), 0, 0, 31, 1, "first quad");
	ExpectPixel(At(20 + 50 * 7 + 5, 20 + 40 * 3 + 5), (7 * 36) >> 3, 240 >> 2, (255 - 210) >> 3, 1, "last quad");
	ExpectPixel(At(65, 25), 4, 8, 4, 0, "gap between quads");
	ExpectPixel(At(110, 225), 31, 63, 31, 1, "inside the free quad");
	ExpectPixel(At(30, 195), 4, 8, 4, 0, "outside its slanted edge");
	Compare("canvas_quads");
}

// A textured, lit triangle through the indexed path: a 16 x 16 RGB8
// checker of orange and azure cells of 4 texels set as the material,
// texture coordinates in the stream, white vertices lit by a half-bright
// light. The two left vertices face the light, the right one lies across
// it; the texture modulates the lit colour, doubled. Filtering is the
// frame's (linear): the pixels looked at lie inside a cell.
TEST_F(PSPDrawFrameTest, TexturedLitTriangle)
{
	std::vector<BYTE> Checker;
	for (int y = 0; y < 16; y++)
		for (int x = 0; x < 16; x++)
		{
			const bool Odd = ((x / 4) + (y / 4)) % 2;
			const BYTE Orange[3] = {0, 128, 255}, Azure[3] = {255, 128, 0}; // blue, green, red
			Checker.insert(Checker.end(), Odd ? Azure : Orange, (Odd ? Azure : Orange) + 3);
		}
	UTexture* Texture = MakeTexture(TF_RGB8, 16, 16, Checker);
	ASSERT_NE(Texture, nullptr);

	// Position, normal, colour, then texture coordinates: 44 bytes.
	FDrawTestStream S;
	S.Stride = 44;
	S.Components = {{4, 1}, {4, 2}, {1, 3}, {3, 5}};
	const float Positions[3][4] = {{-0.9f, 0.9f, 0.f, 0.f}, {-0.9f, -0.9f, 0.f, 0.f}, {0.9f, -0.9f, 0.f, 0.f}};
	const float Normals[3][4] = {{0.f, 0.f, 1.f, 0.f}, {0.f, 0.f, 1.f, 0.f}, {1.f, 0.f, 0.f, 0.f}};
	const float UVs[3][2] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}};
	for (int i = 0; i < 3; i++)
	{
		S.Put(i * 44, Positions[i]);
		S.Put(i * 44 + 16, Normals[i]);
		S.Put(i * 44 + 32, 0xFFFFFFFFu);
		S.Put(i * 44 + 36, UVs[i]);
	}
	FDrawTestIndices I;
	I.Indices = {0, 1, 2};
	FLightRenderInfo Light{};
	Light.Colour[0] = Light.Colour[1] = Light.Colour[2] = 0.5f;
	Light.Direction = FVector(0.f, 0.f, -1.f);
	DrawFrame(0xFF000000, [&] {
		PlatformGfxAmbient(0xFF202020);
		RI->SetTransform(TT_World, IdentityMatrix);
		RI->SetTransform(TT_View, IdentityMatrix);
		RI->SetTransform(TT_Projection, IdentityMatrix);
		RI->SetMaterial(Texture);
		RI->SetLights(0, &Light);
		RI->SetLighting(1, 0, 0, 0);
		RI->SetStaticStream(&S);
		RI->SetIndexBuffer(&I, 0);
		RI->DrawPrimitive(PT_TriangleList, 0, 1, 0, 2);
		RI->SetLighting(0, 0, 0, 0);
		RI->ClearLights();
	});
	// A lit vertex's colour is the ambient 32 plus half the light, about
	// 159 in each channel; doubled against a texel of 255 it saturates,
	// against 128 it gives about 159. Near the right vertex the colour is
	// close to the ambient: about 42 a channel here, so 85 for red and 42
	// for green.
	ExpectPixel(At(44, 44), 31, 38, 0, 2, "lit orange cell");
	ExpectPixel(At(44, 105), 0, 38, 31, 2, "lit azure cell");
	ExpectPixel(At(420, 250), 10, 10, 0, 2, "unlit orange cell");
	ExpectPixel(At(30, 8), 0, 0, 0, 0, "above the triangle");
	Compare("textured_lit_triangle");
}

// A red texel in each format the direct bind converts (RGB8, RGB16, RGBA8
// and RGBA7, in the engine's order: blue first, red in the high bits),
// set through SetMaterial and drawn with the colour that leaves a texture
// unchanged: every quad is red.
TEST_F(PSPDrawFrameTest, RedTexelsDrawRedInEveryDirectFormat)
{
	struct FRedCase
	{
		const char* Name;
		BYTE Format;
		std::vector<BYTE> Texel;
	};
	const FRedCase Cases[] = {
		{"RGB8", TF_RGB8, {0, 0, 255}},
		{"RGB16", TF_RGB16, {0x00, 0xF8}},
		{"RGBA8", TF_RGBA8, {0, 0, 255, 255}},
		{"RGBA7", TF_RGBA7, {0, 0, 127, 127}},
	};
	constexpr int Count = 4;
	UTexture* Textures[Count];
	FDrawTestStream Streams[Count];
	for (int i = 0; i < Count; i++)
	{
		std::vector<BYTE> Bytes;
		for (int t = 0; t < 64; t++)
			Bytes.insert(Bytes.end(), Cases[i].Texel.begin(), Cases[i].Texel.end());
		Textures[i] = MakeTexture(Cases[i].Format, 8, 8, Bytes);
		ASSERT_NE(Textures[i], nullptr);
		// Two triangles over a quad in clip space: position, colour, UV.
		FDrawTestStream& S = Streams[i];
		S.Stride = 28;
		S.Components = {{4, 1}, {1, 3}, {3, 5}};
		const float X0 = -0.9f + 0.45f * i, X1 = X0 + 0.4f;
		const float Corners[6][2] = {{X0, 0.3f}, {X1, 0.3f}, {X1, -0.3f}, {X0, 0.3f}, {X1, -0.3f}, {X0, -0.3f}};
		for (int v = 0; v < 6; v++)
		{
			const float Position[4] = {Corners[v][0], Corners[v][1], 0.f, 0.f};
			const float UV[2] = {Corners[v][0] == X0 ? 0.f : 1.f, Corners[v][1] > 0.f ? 0.f : 1.f};
			S.Put(v * 28, Position);
			S.Put(v * 28 + 16, 0xFF7F7F7Fu);
			S.Put(v * 28 + 20, UV);
		}
	}
	DrawFrame(0xFF000000, [&] {
		RI->SetTransform(TT_World, IdentityMatrix);
		RI->SetTransform(TT_View, IdentityMatrix);
		RI->SetTransform(TT_Projection, IdentityMatrix);
		for (int i = 0; i < Count; i++)
		{
			RI->SetMaterial(Textures[i]);
			RI->SetStaticStream(&Streams[i]);
			RI->SetIndexBuffer(nullptr, 0);
			RI->DrawPrimitive(PT_TriangleList, 0, 2, 0, 5);
		}
	});
	for (int i = 0; i < Count; i++)
		ExpectPixel(At((int)((-0.7f + 0.45f * i + 1.f) * 240.f), 136), 31, 0, 0, 1, Cases[i].Name);
}

namespace
{
	// Barycentric weights of (X, Y) in the triangle A, B, C.
	void TriangleWeights(const float A[2], const float B[2], const float C[2], float X, float Y, float W[3])
	{
		const float D = (B[1] - C[1]) * (A[0] - C[0]) + (C[0] - B[0]) * (A[1] - C[1]);
		W[0] = ((B[1] - C[1]) * (X - C[0]) + (C[0] - B[0]) * (Y - C[1])) / D;
		W[1] = ((C[1] - A[1]) * (X - C[0]) + (A[0] - C[0]) * (Y - C[1])) / D;
		W[2] = 1.f - W[0] - W[1];
	}
} // namespace

// A triangle whose three vertices lie far beyond the guard band (clip
// coordinates of 20), unindexed, so the host graphics engine clips it to
// the screen space; red, blue and green vertices. Its one edge across the
// screen is the line y = x / 2, running from pixel row 204 at the left
// to row 68 at the right; below it the whole screen is covered, coloured
// as the unclipped triangle would be.
TEST_F(PSPDrawFrameTest, GuardBandClippedTriangle)
{
	FDrawTestStream S;
	S.Stride = 20;
	S.Components = {{4, 1}, {1, 3}};
	// Counter-clockwise, as the lit triangle.
	const float Positions[3][4] = {{-20.f, -10.f, 0.f, 0.f}, {0.f, -20.f, 0.f, 0.f}, {20.f, 10.f, 0.f, 0.f}};
	const DWORD Colours[3] = {0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u}; // red, blue, green (ABGR)
	for (int i = 0; i < 3; i++)
	{
		S.Put(i * 20, Positions[i]);
		S.Put(i * 20 + 16, Colours[i]);
	}
	UTexture* Neutral = NeutralTexture();
	DrawFrame(0xFF000000, [&] {
		RI->SetTransform(TT_World, IdentityMatrix);
		RI->SetTransform(TT_View, IdentityMatrix);
		RI->SetTransform(TT_Projection, IdentityMatrix);
		RI->SetMaterial(Neutral);
		RI->SetStaticStream(&S);
		RI->SetIndexBuffer(nullptr, 0);
		RI->DrawPrimitive(PT_TriangleList, 0, 1, 0, 2);
	});

	// The colour a covered pixel gets from the three vertices, and the
	// pixel row of the edge at a few columns.
	const float A[2] = {-20.f, -10.f}, B[2] = {0.f, -20.f}, C[2] = {20.f, 10.f};
	auto Expected = [&](int X, int Y) {
		const float Cx = (X + 0.5f) / 240.f - 1.f, Cy = 1.f - (Y + 0.5f) / 136.f;
		float W[3];
		TriangleWeights(A, B, C, Cx, Cy, W);
		return FPixel{(int)(W[0] * 31.f + 0.5f), (int)(W[2] * 63.f + 0.5f), (int)(W[1] * 31.f + 0.5f)};
	};
	for (int X : {0, 120, 240, 360, 479})
	{
		const float EdgeY = 136.f - 68.f * (X + 0.5f - 240.f) / 240.f; // the pixel row the edge crosses
		const int Above = (int)EdgeY - 3, Below = (int)EdgeY + 3;
		char Where[64];
		snprintf(Where, sizeof(Where), "above the edge at x %d", X);
		ExpectPixel(At(X, Above), 0, 0, 0, 0, Where);
		const FPixel Want = Expected(X, Below);
		snprintf(Where, sizeof(Where), "below the edge at x %d", X);
		ExpectPixel(At(X, Below), Want.R, Want.G, Want.B, 2, Where);
	}
	// The screen's bottom corners are covered too.
	for (int X : {0, 479})
	{
		const FPixel Want = Expected(X, 271);
		ExpectPixel(At(X, 271), Want.R, Want.G, Want.B, 2, X ? "bottom right" : "bottom left");
	}
	Compare("guard_band_triangle");
}

namespace
{
	// The viewport a canvas draws through: the device's interface.
	class FFrameCanvasClient : public FClientLink
	{
	public:
		FRenderInterface* Interface = nullptr;
		FRenderInterface* GetViewportRenderInterface(UObject* Viewport) override
		{
			(void)Viewport;
			return Interface;
		}
	};
} // namespace

// Canvas text in a test font: glyph cells 6 x 10 (a frame and the code's
// bits as stripes, opaque white on transparent) drawn alpha-blended, a
// line in white, a hot-keyed line in yellow at double width and a centred
// line in cyan.
TEST_F(PSPDrawFrameTest, CanvasText)
{
	UPackage* Pkg = UObject::CreatePackage(nullptr, "PSPCanvasText");
	FBitmapFontSpec Spec = FixedCellFontSpec(32, 126, 6, 10);
	Spec.Glyphs[0].Width = 4; // the space
	UFont* Font = BuildBitmapFont(Pkg, "FrameFont", Spec);
	ASSERT_NE(Font, nullptr);
	Font->Textures[0]->TextureFlags |= TEXF_Alpha | TEXF_KeepData;
	FFrameCanvasClient Client;
	Client.Interface = RI;
	SetClientLink(&Client);
	UCanvas* Canvas = (UCanvas*)UObject::ConstructObject(UCanvas::GetClassObject(), Pkg, FName("FrameCanvas", FNAME_Add), 0);
	DrawFrame(0xFF203040, [&] {
		Canvas->Update();
		Canvas->CurrentFont = Font;
		Canvas->DrawStyle = 5;
		Canvas->SetDrawColour(255, 255, 255, 255);
		Canvas->SetClip(20, 20, 440, 232);
		Canvas->DrawText("THE QUICK BROWN FOX 0123456789", 1, 1.f, 1.f);
		Canvas->SetDrawColour(255, 255, 0, 255);
		Canvas->SetCursorPosition(0.f, 40.f);
		Canvas->DrawStringZ(Font, "&Hot &&keys", ~0u, 0, 40, Canvas->DrawColourFloats(), 1, 2.f, 1.f, 1, 0);
		Canvas->SetDrawColour(0, 255, 255, 255);
		Canvas->SetCursorPosition(0.f, 80.f);
		Canvas->CanvasFlags |= UCanvas::bCenterText;
		Canvas->DrawText("centred in the box", 1, 1.f, 1.f);
		Canvas->FlushBatcher();
	});
	SetClientLink(nullptr);
	// The first glyph's top bar is lit (the letter shape sits a texel in
	// and two down in its 6 x 10 cell); the background shows between
	// glyphs.
	ExpectPixel(At(21, 22), 31, 63, 31, 1, "T's top bar");
	ExpectPixel(At(200, 200), 0x20 >> 3, 0x30 >> 2, 0x40 >> 3, 1, "background");
	Compare("canvas_text");
}

// Canvas tiles and icons through the device: a nine-slice box and a
// justified tile of a font page in white, a quarter-turned white icon and
// an unturned HUD icon whose blue-first colour comes out red.
TEST_F(PSPDrawFrameTest, CanvasTilesAndIcons)
{
	UPackage* Pkg = UObject::CreatePackage(nullptr, "PSPCanvasTiles");
	UFont* Font = BuildBitmapFont(Pkg, "TileFont", FixedCellFontSpec(32, 126, 6, 10));
	ASSERT_NE(Font, nullptr);
	UTexture* Page = Font->Textures[0];
	Page->TextureFlags |= TEXF_Alpha | TEXF_KeepData;
	Page->TexCoordScale = 1;
	FFrameCanvasClient Client;
	Client.Interface = RI;
	SetClientLink(&Client);
	UCanvas* Canvas = (UCanvas*)UObject::ConstructObject(UCanvas::GetClassObject(), Pkg, FName("TileCanvas", FNAME_Add), 0);
	DrawFrame(0xFF203040, [&] {
		Canvas->Update();
		Canvas->DrawStyle = 5;
		Canvas->SetDrawColour(255, 255, 255, 255);
		Canvas->DrawTileStretchedClip(Page, 20.f, 20.f, 200.f, 100.f, 0.f, 0.f, 24.f, 20.f);
		Canvas->DrawTileJustified(Page, 1, 240.f, 20.f, 220.f, 100.f);
		FCanvasIcon Icon;
		Icon.Material = Page;
		Icon.UL = 24, Icon.VL = 20;
		Icon.Colour[0] = 255, Icon.Colour[1] = 255, Icon.Colour[2] = 255, Icon.Colour[3] = 255;
		Icon.DrawScaleX = 3.f, Icon.DrawScaleY = 3.f;
		Icon.PivotX = 0.5f, Icon.PivotY = 0.5f;
		FLOAT X = 120.f, Y = 200.f;
		Canvas->DrawIcon(X, Y, Icon, FRotator(0, 16384, 0), 1.f, 1.f);
		Icon.Colour[0] = 0, Icon.Colour[1] = 0;
		X = 360.f, Y = 200.f;
		Canvas->DrawHUDIcon(X, Y, Icon, FRotator(), 1.f, 1.f);
		Canvas->FlushBatcher();
	});
	SetClientLink(nullptr);
	// The HUD icon's texel (8, 2), the top of the "!" in the second cell,
	// in red at three times its size.
	ExpectPixel(At(349, 178), 31, 0, 0, 1, "HUD icon's exclamation mark");
	ExpectPixel(At(470, 260), 0x20 >> 3, 0x30 >> 2, 0x40 >> 3, 1, "background");
	Compare("canvas_tiles");
}
