// Frames drawn through the material translation and the state commit and
// run by the host graphics engine: a textured quad whose RGB8 texture is
// bound directly, and one whose texture is bound by a recorded bind list.
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxTextures.h"
#include "render_psp/GEFrame.h"
#include "tests/render_psp/MaterialStateFixture.h"
#include "tests/render_psp/StandInListCache.h"

namespace
{
	using StateFrameTest = FMaterialStateFixture;

	struct FPixel5650
	{
		int R, G, B;
	};

	// Draws a 32 x 32 sprite of the bound 16 x 16 texture at (100, 50) into
	// the buffer not on display and runs the frame; answers that buffer.
	const uint16_t* DrawTexturedSprite(FMaterialStateFixture& F, UMaterial* Material)
	{
		F.Lock();
		F.Unlock();
		F.Lock();
		const DWORD Target = GEDisplayedFrameBuffer() == 0 ? GE_FRAME_BUFFER_B : GE_FRAME_BUFFER_A;
		F.RI->SetFullScreenTarget();
		F.RI->ClearTarget(1, 0xFF000000, 1, 0);
		F.RI->SetMaterial(Material);
		F.RI->RequestTextureStage(0);
		F.RI->ApplyGERenderState();
		PlatformGfxEnable(GFX_TEXTURE_2D);
		PlatformGfxTexFilter(GFX_NEAREST, GFX_NEAREST);
		PlatformGfxColour(0xFF7F7F7F);
		PlatformGfxSprite2D(100, 50, GfxSize(32, 32), 0, 0, GfxSize(16, 16), 0);
		F.Unlock();
		F.Lock();
		F.Unlock();
		// Shown by the device's present, once the engine has drawn it.
		PresentGEFrame();
		return (const uint16_t*)PlatformPtr(EDRAM_BASE + Target);
	}

	FPixel5650 PixelAt(const uint16_t* Buffer, int X, int Y)
	{
		const uint16_t P = Buffer[Y * GE_BUFFER_STRIDE + X];
		return FPixel5650{P & 31, (P >> 5) & 63, P >> 11};
	}
} // namespace

// An RGB8 texture (three bytes a texel, blue first) in four quadrants: red,
// green, blue and white. Bound directly, it reaches the screen in its own
// colours (sent as they lie, its bytes would be read as 5650 texels).
TEST_F(StateFrameTest, DirectlyBoundRGB8TextureDrawsItsColours)
{
	std::vector<BYTE> Texels;
	for (int y = 0; y < 16; y++)
		for (int x = 0; x < 16; x++)
		{
			const int Q = (y >= 8 ? 2 : 0) + (x >= 8 ? 1 : 0);
			const BYTE Quadrants[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
			Texels.insert(Texels.end(), Quadrants[Q], Quadrants[Q] + 3);
		}
	UTexture* T = MakeTexture(TF_RGB8, 16, 16, Texels);
	const uint16_t* Screen = DrawTexturedSprite(*this, T);
	const FPixel5650 Red = PixelAt(Screen, 104, 54), Green = PixelAt(Screen, 124, 54);
	const FPixel5650 Blue = PixelAt(Screen, 104, 74), White = PixelAt(Screen, 124, 74);
	EXPECT_TRUE(Red.R >= 29 && Red.G <= 2 && Red.B <= 1) << Red.R << " " << Red.G << " " << Red.B;
	EXPECT_TRUE(Green.R <= 1 && Green.G >= 58 && Green.B <= 1) << Green.R << " " << Green.G << " " << Green.B;
	EXPECT_TRUE(Blue.R <= 1 && Blue.G <= 2 && Blue.B >= 29) << Blue.R << " " << Blue.G << " " << Blue.B;
	EXPECT_TRUE(White.R >= 29 && White.G >= 58 && White.B >= 29);
	// Outside the quad: the clear colour.
	EXPECT_EQ(Screen[54 * GE_BUFFER_STRIDE + 98], 0);
	EXPECT_EQ(Screen[54 * GE_BUFFER_STRIDE + 133], 0);
}

// A texture with a recorded bind list: the frame draws with the texels the
// list names (green), not the texture's own mip (black).
TEST_F(StateFrameTest, RecordedBindListGivesTheTexture)
{
	const DWORD ListBytes = 256;
	BYTE* Block = (BYTE*)AllocAligned(64, ListBytes + 16 * 16 * 4);
	DWORD* GreenTexels = (DWORD*)(Block + ListBytes);
	for (int i = 0; i < 256; i++)
		GreenTexels[i] = 0xFF00FF00u; // 8888, red in the low byte
	const DWORD Base = PlatformAddr32(Block);
	PlatformGfxStartList(GFX_LIST_CALL, Base + 64, ListBytes - 64);
	PlatformGfxTexMode(GFX_TPSM_8888, 0, 0, 0);
	PlatformGfxTexImage(0, 16, 16, 16, PlatformAddr32(GreenTexels));
	PlatformGfxFinishList();
	FStandInListCache Cache(0, Base);
	DisplayListCache = &Cache;
	UTexture* T = MakeTexture(TF_RGBA8, 16, 16, std::vector<BYTE>(16 * 16 * 4, 0));
	DWORD Cell = 64;
	T->CacheHandle = &Cell;
	const uint16_t* Screen = DrawTexturedSprite(*this, T);
	const FPixel5650 P = PixelAt(Screen, 110, 60);
	EXPECT_TRUE(P.R <= 1 && P.G >= 58 && P.B <= 1) << P.R << " " << P.G << " " << P.B;
	T->CacheHandle = nullptr;
	DisplayListCache = nullptr;
	GlobalAllocator->Free(Block);
}
