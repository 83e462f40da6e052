#include "platform/graphics/GeExecutor.h"
#include "platform/graphics/GeRasteriser.h"
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxTargets.h"
#include "tests/platform/graphics/GfxListFixture.h"

#include <cstring>

namespace
{
	class GfxClearDrawTest : public FGfxListFixture
	{
	};
} // namespace

// The library's clear, slow (one sprite) and fast (strips), run by the
// engine: the display-sized area within the scissor gets the clear colour
// with the stencil as alpha, and the depth.
TEST_F(GfxClearDrawTest, BothClearFormsFillTheScissoredScreenArea)
{
	for (int Fast = 0; Fast < 2; Fast++)
	{
		SCOPED_TRACE(Fast);
		TearDown();
		SetUp();
		SetGeRasteriser(nullptr);
		memset(PlatformPtr(EDRAM_BASE), 0, 512 * 272 * 4);
		memset(PlatformPtr(EDRAM_BASE + 0x88000), 0, 512 * 272 * 2);
		PlatformGfxSetDrawBuffer(DISPLAY_PSM_8888, 0, 512);
		PlatformGfxSetDepthBuffer(0x88000, 512);
		PlatformGfxEnable(GFX_SCISSOR_TEST);
		PlatformGfxSetScissor(0, 0, 470, 272);
		PlatformGfxClearColour(0x00302010);
		PlatformGfxClearDepth(0x1234);
		PlatformGfxClearStencil(0x56);
		PlatformGfxDrawClear(GFX_CLEAR_COLOUR | GFX_CLEAR_STENCIL | GFX_CLEAR_DEPTH | (Fast ? GFX_CLEAR_FAST : 0));
		PlatformGfxFinishList();
		FGeExecutor* E = new FGeExecutor();
		PlatformGeResetExecutor(E);
		EXPECT_EQ(PlatformGeExecute(E, LIST, 0), GE_RUN_FINISH);
		delete E;
		const uint32_t* Colour = (const uint32_t*)PlatformPtr(EDRAM_BASE);
		const uint16_t* Depth = (const uint16_t*)PlatformPtr(EDRAM_BASE + 0x88000);
		for (int y : {0, 100, 271})
			for (int x : {0, 63, 64, 469})
			{
				EXPECT_EQ(Colour[y * 512 + x], 0x56302010u) << x << "," << y;
				EXPECT_EQ(Depth[y * 512 + x], 0x1234) << x << "," << y;
			}
		// Beyond the scissor.
		EXPECT_EQ(Colour[10 * 512 + 470], 0u);
		EXPECT_EQ(Depth[10 * 512 + 470], 0);
	}
}
