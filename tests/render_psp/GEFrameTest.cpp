#include "core/base/HeapAllocator.h"
#include "core/base/Memory.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/render/BitmapMaterial.h"
#include "platform/Display.h"
#include "platform/GraphicsLib.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeRun.h"
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxLists.h"
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxTargets.h"
#include "platform/graphics/GfxTextures.h"
#include "platform/VolatileMemory.h"
#include "render_psp/GEFrame.h"
#include "render_psp/GETextureConvert.h"

#include "tests/render_psp/StandInListCache.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace
{
	// The words of a list up to its END.
	std::vector<uint32_t> GEFrameListWords(uint32_t Address)
	{
		std::vector<uint32_t> Out;
		const uint32_t* W = (const uint32_t*)PlatformPtr(Address & ~UNCACHED_ALIAS_BIT);
		for (size_t i = 0; i < GE_FRAME_LIST_BYTES / 4; i++)
		{
			Out.push_back(W[i]);
			if (GeWordCommand(W[i]) == GE_CMD_END)
				break;
		}
		return Out;
	}

	// The frame lists run (the kick lists left out), with their words as
	// they were run.
	std::vector<uint32_t> GEFrameRuns;
	std::vector<std::vector<uint32_t>> GEFrameRunWords;

	void NoteGEFrameRun(uint32_t Start, uint32_t)
	{
		if (Start != GEFrameListAddress(0) && Start != GEFrameListAddress(1))
			return;
		GEFrameRuns.push_back(Start);
		GEFrameRunWords.push_back(GEFrameListWords(Start));
	}

	class FVsyncClient : public FClientLink
	{
	public:
		int Asked = 0;
		bool ViewportWaitsForVerticalSync() override
		{
			Asked++;
			return false;
		}
	};

	class GEFrameTest : public testing::Test
	{
	protected:
		void SetUp() override
		{
			GEFrameRuns.clear();
			GEFrameRunWords.clear();
			PlatformGeSetRunObserver(NoteGEFrameRun);
		}
		void TearDown() override
		{
			PlatformGeSetRunObserver(nullptr);
			ShutdownGE();
			FreeGEDisplayLists();
			SetClientLink(nullptr);
			PlatformGfxInit();
		}
	};
} // namespace

// After the set-up both lists are empty and list 1 was sent once; the first
// frame sends the empty list 0 and records into list 1, the next the other
// way round. Each frame's list begins by selecting the buffer that is not
// on display. A second start or a second end while nothing changes does
// nothing, not even asking the viewport for the vertical blank.
TEST_F(GEFrameTest, FramesTakeTurnsBetweenTheTwoLists)
{
	GEFrameSetup();
	EXPECT_EQ(GERecordingIndex(), 0);
	for (int i = 0; i < 2; i++)
	{
		uint32_t List = GEFrameListAddress(i);
		EXPECT_EQ(List & UNCACHED_ALIAS_BIT, UNCACHED_ALIAS_BIT);
		EXPECT_EQ(List % 64, 0u);
		EXPECT_EQ(GEFrameListWords(List), (std::vector<uint32_t>{GeWord(GE_CMD_FINISH, 0), GeWord(GE_CMD_END, 0)}));
	}
	EXPECT_EQ(GEFrameRuns, (std::vector<uint32_t>{GEFrameListAddress(1)}));
	EXPECT_EQ(GEEdramBase(), EDRAM_BASE);

	FVsyncClient Client;
	SetClientLink(&Client);
	GEFrameRuns.clear();
	BeginGEFrame();
	EXPECT_TRUE(GEFrameOpen());
	EXPECT_EQ(GERecordingIndex(), 1);
	EXPECT_EQ(GEFrameRuns, (std::vector<uint32_t>{GEFrameListAddress(0)}));
	const uint32_t Selection = 3 * 4;
	EXPECT_EQ(PlatformGfxListCursor(), GEFrameListAddress(1) + Selection);
	EXPECT_TRUE(GEDisplayedFrameBuffer() == GE_FRAME_BUFFER_A || GEDisplayedFrameBuffer() == GE_FRAME_BUFFER_B);
	auto ExpectSelectsHiddenBuffer = [](uint32_t List) {
		const uint32_t Hidden = GEDisplayedIsB() ? GE_FRAME_BUFFER_A : GE_FRAME_BUFFER_B;
		const std::vector<uint32_t> Words = GEFrameListWords(List);
		ASSERT_GE(Words.size(), 3u);
		EXPECT_EQ(Words[0], GeWord(GE_CMD_PSM, DISPLAY_PSM_5650));
		EXPECT_EQ(Words[1], GeWord(GE_CMD_FBP, Hidden));
		EXPECT_EQ(Words[2], GeWord(GE_CMD_FBW, GE_BUFFER_STRIDE));
		FGfxFrameBuffers B;
		PlatformGfxGetFrameBuffers(&B);
		EXPECT_EQ(B.DrawOffset, Hidden);
	};
	ExpectSelectsHiddenBuffer(GEFrameListAddress(1));
	const DWORD FirstShown = GEDisplayedFrameBuffer();

	PlatformGfxShadeModel(GFX_SMOOTH);
	BeginGEFrame();
	EXPECT_EQ(GERecordingIndex(), 1);
	EXPECT_EQ(GEFrameRuns.size(), 1u);
	EXPECT_EQ(PlatformGfxListCursor(), GEFrameListAddress(1) + Selection + 4);

	EndGEFrame();
	EXPECT_FALSE(GEFrameOpen());
	EXPECT_EQ(Client.Asked, 1);
	EndGEFrame();
	EXPECT_EQ(Client.Asked, 1);
	EXPECT_EQ(GEFrameListWords(GEFrameListAddress(1)).size(), 6u);

	BeginGEFrame();
	EXPECT_EQ(GERecordingIndex(), 0);
	EXPECT_EQ(GEFrameRuns.back(), GEFrameListAddress(1));
	// The other buffer is on display now, and the new list draws into the
	// first one.
	EXPECT_NE(GEDisplayedFrameBuffer(), FirstShown);
	ExpectSelectsHiddenBuffer(GEFrameListAddress(0));
}

// A frame that writes more than its list holds: what did not fit is
// dropped and counted, the list still ends and runs, and the next frame
// records normally.
TEST_F(GEFrameTest, OverfullFrameListEndsAndIsCounted)
{
	GEFrameSetup();
	BeginGEFrame();
	DWORD Before = GEFrameErrorCounts().ListOverflows;
	for (DWORD i = 0; i < GE_FRAME_LIST_BYTES / 4 + 10; i++)
		PlatformGfxShadeModel(GFX_SMOOTH);
	uint32_t List = GEFrameListAddress(GERecordingIndex());
	EndGEFrame();
	EXPECT_EQ(GEFrameErrorCounts().ListOverflows, Before + 1);
	std::vector<uint32_t> Words = GEFrameListWords(List);
	ASSERT_GE(Words.size(), 2u);
	EXPECT_LE(Words.size() * 4, GE_FRAME_LIST_BYTES);
	EXPECT_EQ(Words[Words.size() - 2], GeWord(GE_CMD_FINISH, 0));
	BeginGEFrame();
	EXPECT_EQ(GEFrameRuns.back(), List);
	EndGEFrame();
	EXPECT_EQ(GEFrameErrorCounts().ListOverflows, Before + 1);
}

// A raw write refused near the list's end counts once, as missing list
// space, not again as an overflowed frame.
TEST_F(GEFrameTest, RefusedRawWordsCountOnce)
{
	GEFrameSetup();
	BeginGEFrame();
	const FGEFrameErrors Before = GEFrameErrorCounts();
	const uint32_t End = GEFrameListAddress(GERecordingIndex()) + GE_FRAME_LIST_BYTES - GE_FRAME_LIST_RESERVE;
	while (End - PlatformGfxListCursor() > 8)
		PlatformGfxShadeModel(GFX_SMOOTH);
	EXPECT_EQ(GETakeRawWords(3), nullptr);
	EndGEFrame();
	EXPECT_EQ(GEFrameErrorCounts().NoListSpace, Before.NoListSpace + 1);
	EXPECT_EQ(GEFrameErrorCounts().ListOverflows, Before.ListOverflows);
}

// Lists asked for again (after a resume) give the old heap lists back
// first; a volatile block that cannot be had leaves them on the heap, and
// the frames still run them: no list ever starts at address 0.
TEST_F(GEFrameTest, ListsAgainFreeTheOldOnesAndFallBackToTheHeap)
{
	GEFrameSetup();
	AllocGEDisplayLists();
	const DWORD Extent = EngineHeap.UsedExtent();
	for (int i = 0; i < 4; i++)
		AllocGEDisplayLists();
	EXPECT_LE(EngineHeap.UsedExtent(), Extent);

	FStandInListCache Cache(1, 0);
	DisplayListCache = &Cache;
	PlatformReleaseVolatileBlock();
	PlatformRefuseVolatileLock(true);
	AllocGEDisplayLists();
	PlatformRefuseVolatileLock(false);
	DisplayListCache = nullptr;
	for (int i = 0; i < 2; i++)
		EXPECT_NE(GEFrameListAddress(i), 0u);
	GEFrameRuns.clear();
	BeginGEFrame();
	EndGEFrame();
	BeginGEFrame();
	EXPECT_EQ(GEFrameRuns, (std::vector<uint32_t>{GEFrameListAddress(0), GEFrameListAddress(1)}));
}

// The engine's start and one frame drawn the way the render interface
// draws: the default state (buffers, offset and viewport, scissor, texture
// function, fragment doubling, identity matrices), a clear of colour and
// depth into the buffer not on display and a textured 2D sprite in colour
// 0xFF7F7F7F. Run by the host graphics engine at the next frame start,
// the buffer holds the clear colour and the texture unchanged.
TEST_F(GEFrameTest, RecordedFrameDrawsTheExpectedPixels)
{
	SetupGEDefaultState(1);
	// The default state's list: offsets and the identity matrices.
	bool SawOffset = false, SawMatrices = false;
	for (const std::vector<uint32_t>& W : GEFrameRunWords)
	{
		for (size_t i = 0; i + 13 < W.size(); i++)
		{
			if (W[i] == GeWord(GE_CMD_OFFSETX, 1808 << 4) && W[i + 1] == GeWord(GE_CMD_OFFSETY, 1912 << 4))
				SawOffset = true;
			if (W[i] == GeWord(GE_CMD_VMS, 0) && W[i + 13] == GeWord(GE_CMD_WMS, 0))
			{
				SawMatrices = true;
				for (int k = 0; k < 12; k++)
					EXPECT_EQ(W[i + 1 + k], GeWord(GE_CMD_VIEW, k % 4 == 0 ? GeFloat24(1.f) : 0)) << k;
			}
		}
	}
	EXPECT_TRUE(SawOffset);
	EXPECT_TRUE(SawMatrices);
	FDisplayFrame Shown;
	PlatformDisplayGetFrameBuf(&Shown);
	EXPECT_NE(Shown.Address, 0u);

	// A 16 x 16 texture of engine colours: red, with a green column 3.
	std::vector<FGETextureMip> Mips(1);
	BYTE* Texels = (BYTE*)AllocAligned(64, 16 * 16 * 4);
	for (int i = 0; i < 256; i++)
	{
		DWORD C = i % 16 == 3 ? 0xFF00FF00u : 0xFFFF0000u;
		memcpy(Texels + 4 * i, &C, 4);
	}
	Mips[0] = FGETextureMip{Texels, 16 * 16 * 4, 16, 16, 0};
	FGETextureData Texture{TF_RGBA8, 32, 0, 1, Mips.data()};
	ConvertTextureForGE(Texture);
	ASSERT_TRUE(Mips[0].Swizzled);

	BeginGEFrame();
	DWORD Target = GEDisplayedFrameBuffer() == GE_FRAME_BUFFER_A ? GE_FRAME_BUFFER_B : GE_FRAME_BUFFER_A;
	PlatformGfxSetDrawBuffer(DISPLAY_PSM_5650, Target, GE_BUFFER_STRIDE);
	PlatformGfxClearColour(0x00FF0000); // blue
	PlatformGfxClearDepth(0x1234);
	PlatformGfxDrawClear(GFX_CLEAR_COLOUR | GFX_CLEAR_DEPTH | GFX_CLEAR_FAST);
	PlatformGfxColour(0xFF7F7F7F);
	PlatformGfxTexMode(GFX_TPSM_8888, 0, 0, 1);
	PlatformGfxTexImage(0, 16, 16, 16, PlatformAddr32(Texels));
	PlatformGfxTexFilter(GFX_NEAREST, GFX_NEAREST);
	PlatformGfxSprite2D(100, 50, GfxSize(16, 16), 0, 0, GfxSize(16, 16), 0);
	EndGEFrame();
	BeginGEFrame();
	EndGEFrame();
	// The device's present shows the frame once the engine has drawn it.
	PresentGEFrame();

	const uint16_t* Colour = (const uint16_t*)PlatformPtr(EDRAM_BASE + Target);
	const uint16_t* Depth = (const uint16_t*)PlatformPtr(EDRAM_BASE + GE_DEPTH_BUFFER);
	auto Px = [&](int X, int Y) { return Colour[Y * GE_BUFFER_STRIDE + X]; };
	EXPECT_EQ(Px(0, 0), 0xF800);
	EXPECT_EQ(Px(479, 271), 0xF800);
	EXPECT_EQ(Px(99, 50), 0xF800);
	EXPECT_EQ(Px(116, 50), 0xF800);
	EXPECT_EQ(Depth[10 * GE_BUFFER_STRIDE + 10], 0x1234);
	for (int y = 50; y < 66; y++)
		for (int x = 100; x < 116; x++)
		{
			uint16_t P = Px(x, y);
			int R = P & 31, G = (P >> 5) & 63, B = P >> 11;
			EXPECT_EQ(B, 0) << x << "," << y;
			if (x - 100 == 3)
				EXPECT_TRUE(R == 0 && G >= 62) << x << "," << y << " " << P;
			else
				EXPECT_TRUE(R >= 30 && G == 0) << x << "," << y << " " << P;
		}
	GlobalAllocator->Free(Texels);
}
