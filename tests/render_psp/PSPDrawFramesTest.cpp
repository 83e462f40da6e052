// Frames drawn through the console render device and its draw paths, run
// by the host graphics engine and compared pixel for pixel with pictures
// kept under tests/render_psp/golden (QOR_GOLDEN_UPDATE=1 writes them
// afresh), with a few pixels checked by hand. Materials are not set: the
// frames draw untextured with the engine's default state.
#include "engine/render/CanvasUtil.h"
#include "engine/render/LightRenderInfo.h"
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

		// One frame into the buffer not on display: cleared to Background
		// (an engine colour), untextured, then Draw; run when the next
		// frame starts.
		void DrawFrame(DWORD Background, const std::function<void()>& Draw)
		{
			Lock();
			Unlock();
			Lock();
			Target = GEDisplayedFrameBuffer() == 0 ? GE_FRAME_BUFFER_B : GE_FRAME_BUFFER_A;
			RI->SetFullScreenTarget();
			const DWORD Abgr = (Background & 0xFF00FF00) | ((Background >> 16) & 0xFF) | ((Background & 0xFF) << 16);
			RI->ClearTarget(1, Abgr, 1, 0);
			PlatformGfxDisable(GFX_TEXTURE_2D);
			Draw();
			Unlock();
			Lock();
			Unlock();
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
	DrawFrame(0xFF102040, [&] {
		FCanvasUtil Canvas(GE_SCREEN_WIDTH, GE_SCREEN_HEIGHT, RI);
		Canvas.DrawTile(nullptr, CanvasRgba(255, 0, 0), 0, 100.f, 50.f, 180.f, 120.f, 0.f, 0.f, 1.f, 1.f);
		Canvas.DrawTile(nullptr, CanvasRgba(255, 255, 255), 1, 160.5f, 100.f, 300.f, 200.f, 0.f, 0.f, 1.f, 1.f);
	});
	ExpectPixel(At(100, 50), 31, 0, 0, 0, "red corner");
	ExpectPixel(At(159, 119), 31, 0, 0, 0, "red under nothing");
	ExpectPixel(At(180, 60), 0x10 >> 3, 0x20 >> 2, 0x40 >> 3, 1, "right of red");
	ExpectPixel(At(160, 100), 15, 31, 15, 1, "grey over red");
	ExpectPixel(At(299, 199), 15, 31, 15, 1, "grey corner");
	ExpectPixel(At(300, 199), 0x10 >> 3, 0x20 >> 2, 0x40 >> 3, 1, "right of grey");
	Compare("canvas_sprite");
}

// Canvas lines: a horizontal yellow line, a vertical cyan one and a white
// diagonal, all in one batch.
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
	DrawFrame(0xFF000000, [&] {
		PlatformGfxAmbient(0xFF202020);
		RI->SetTransform(TT_World, IdentityMatrix);
		RI->SetTransform(TT_View, IdentityMatrix);
		RI->SetTransform(TT_Projection, IdentityMatrix);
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
				Canvas.DrawQuad(Q);
			}
		FCanvasQuad Free{};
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
