// The canvas over a mesh through the console render device, as the HUD
// draws over the held weapon: the depth buffer cleared, a mesh drawn with
// depth writes, a canvas tile, the HUD's recorded sprite list (which ends
// with blending off and the depth test on, set straight into the graphics
// engine), then a half-transparent black tile across the mesh and beside
// it; the frame run by the host graphics engine and read back.
#include "engine/framework/Canvas.h"
#include "engine/framework/HudSpriteLink.h"
#include "engine/render/Texture.h"
#include "render_psp/DisplayListCache.h"
#include "tests/render_psp/PSPDrawFixture.h"
#include "tests/support/MenuCanvasFixture.h"

namespace
{
	// One table of one white rectangle at the top left, as the HUD keeps
	// its sprites; the chosen table's list starts at its sprite's draw.
	class FOneHudSpriteTable : public FHudSpriteLink
	{
	public:
		FHudSprite Sprite;
		FHudSpriteEntry Entry;
		FOneHudSpriteTable()
		{
			for (INT i = 0; i < 3; i++)
			{
				Sprite.X[i] = 10.f + 10.f * i;
				Sprite.Y[i] = 10.f + 10.f * i;
			}
			Sprite.Colour[0] = Sprite.Colour[1] = Sprite.Colour[2] = 0xFF;
			Entry.Sprite = &Sprite;
		}
		FHudSpriteTable GetSpriteTable(INT) override { return FHudSpriteTable{&Entry, 1}; }
		bool GetChosenTableList(DWORD& ListOffset) override
		{
			ListOffset = Sprite.CacheRecord ? Sprite.CacheRecord->DrawOffset : 0;
			return ListOffset != 0;
		}
	};

	struct FOverMeshPixel
	{
		int R, G, B; // 5, 6 and 5 bits
	};

	class CanvasOverMeshTest : public PSPDrawTest
	{
	protected:
		FPSPDisplayListCache* Cache = nullptr;
		FOneHudSpriteTable Sprites;
		DWORD Target = 0;

		void SetUp() override
		{
			PSPDrawTest::SetUp();
			Cache = CreateDisplayListCache();
			ASSERT_NE(Cache->ListStart, 0u);
			SetHudSpriteLink(&Sprites);
			Cache->RecordHudSprites();
			ASSERT_NE(Sprites.Sprite.CacheRecord, nullptr);
		}
		void TearDown() override
		{
			SetHudSpriteLink(nullptr);
			EngineDelete(Sprites.Sprite.CacheRecord);
			ForgetDisplayListCache();
			EngineDelete(Cache);
			PSPDrawTest::TearDown();
		}
		FOverMeshPixel At(int X, int Y) const
		{
			const uint16_t P = ((const uint16_t*)PlatformPtr(EDRAM_BASE + Target))[Y * GE_BUFFER_STRIDE + X];
			return FOverMeshPixel{P & 31, (P >> 5) & 63, P >> 11};
		}
	};
} // namespace

TEST_F(CanvasOverMeshTest, TilesAfterTheHudSpritesBlendOverTheMeshAndBesideIt)
{
	// A green quad over the middle third of the screen (a grey texel, which
	// the doubled fragment colour turns back into the vertex colour), in
	// front of the cleared depth.
	UTexture* Grey = MakeTexture(TF_RGBA8, 1, 1, {0x7F, 0x7F, 0x7F, 0xFF});
	UTexture* White = MakeTexture(TF_RGBA8, 1, 1, {0xFF, 0xFF, 0xFF, 0xFF}, TEXF_Alpha);
	FDrawTestStream Mesh;
	Mesh.Stride = 20;
	Mesh.Components = {{4, 1}, {1, 3}};
	const float Corners[4][2] = {{-0.33f, 0.5f}, {0.33f, 0.5f}, {-0.33f, -0.5f}, {0.33f, -0.5f}};
	for (int v = 0; v < 4; v++)
	{
		const float Position[4] = {Corners[v][0], Corners[v][1], 0.f, 0.f};
		Mesh.Put(v * 20, Position);
		Mesh.Put(v * 20 + 16, 0xFF00FF00u);
	}
	FUiCanvas Engine(RI);
	UCanvas* Canvas = Engine.Canvas;
	const FCanvasColour HalfBlack{0.f, 0.f, 0.f, 0.5f}, Clear{};

	// Blue behind everything (the interface's colour order).
	Target = DrawScreenFrame(0xFFFF0000, [&] {
		// The held weapon's draw: the depth cleared, the mesh drawn.
		RI->Clear(0, 0, 1);
		RI->SetTransform(TT_World, IdentityMatrix);
		RI->SetTransform(TT_View, IdentityMatrix);
		RI->SetTransform(TT_Projection, IdentityMatrix);
		RI->SetMaterial(Grey);
		RI->SetStaticStream(&Mesh);
		RI->SetIndexBuffer(nullptr, 0);
		RI->DrawPrimitive(PT_TriangleStrip, 0, 2, 0, 3);
		// The HUD: a tile in the corner, the recorded sprites, then a tile
		// with the same style and texture across the mesh and past it.
		Canvas->Update();
		Canvas->DrawStyle = 1;
		Canvas->DrawTile(White, HalfBlack, Clear, 0, 400.f, 10.f, 20.f, 20.f, 0.f, 0.f, 1.f, 1.f, 0.f);
		Canvas->FlushBatcher();
		Canvas->DrawRecordedHudSprites();
		Canvas->DrawTile(White, HalfBlack, Clear, 0, 0.f, 120.f, 480.f, 40.f, 0.f, 0.f, 1.f, 1.f, 0.f);
		Canvas->FlushBatcher();
	});
	ASSERT_TRUE(Target == GE_FRAME_BUFFER_A || Target == GE_FRAME_BUFFER_B) << Target;

	const struct
	{
		int X, Y;
		FOverMeshPixel Want;
		const char* What;
	} Pixels[] = {
		{240, 100, {0, 63, 0}, "the mesh"},
		{240, 140, {0, 31, 0}, "the mesh under the half-black tile"},
		{40, 100, {0, 0, 31}, "the background"},
		{40, 140, {0, 0, 15}, "the background under the half-black tile"},
	};
	for (const auto& P : Pixels)
	{
		const FOverMeshPixel Got = At(P.X, P.Y);
		EXPECT_NEAR(Got.R, P.Want.R, 2) << P.What;
		EXPECT_NEAR(Got.G, P.Want.G, 3) << P.What;
		EXPECT_NEAR(Got.B, P.Want.B, 2) << P.What;
	}
	// The recorded sprite drew (white over the blue).
	EXPECT_GT(At(20, 20).R, 24) << "the HUD's sprite";
}
