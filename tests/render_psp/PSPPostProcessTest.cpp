// The frame's post-process lists as the render interface's initialisation
// records them into a recording display-list cache: the ramps by the map's
// strength, the scratch arena's use, the load stream's six offsets, the
// blit's early return, and the glow and soften passes run by the host
// graphics engine over a fixed frame in either frame buffer, compared
// pixel for pixel with pictures under tests/render_psp/golden
// (QOR_GOLDEN_UPDATE=1 writes them afresh).
#include "core/base/CoreGlobals.h"
#include "core/containers/TextParse.h"
#include "core/files/LinearLoad.h"
#include "core/serialize/MemoryArchive.h"
#include "platform/Display.h"
#include "platform/graphics/GeFragment.h"
#include "platform/graphics/GeWorkers.h"
#include "platform/graphics/GfxStates.h"
#include "render_psp/PSPPostProcess.h"
#include "tests/render_psp/PSPDrawFixture.h"
#include "tests/support/GoldenPicture.h"

#include <cmath>

namespace
{
	constexpr DWORD PostOffsetOrder[6] = {PSP_POST_GLOW_A, PSP_POST_GLOW_B, PSP_POST_SOFTEN_DOWN_A, PSP_POST_SOFTEN_DOWN_B,
		PSP_POST_SOFTEN_COMPOSITE_A, PSP_POST_SOFTEN_COMPOSITE_B};

	uint16_t PostPixel(INT R, INT G, INT B)
	{
		return (uint16_t)((R >> 3) | (G >> 2) << 5 | (B >> 3) << 11);
	}

	// A dim blue-grey picture with bright parts: a white block, a yellow
	// disc, a red ramp and thin white lines.
	void PaintPostTestFrame(DWORD Offset)
	{
		auto* P = (uint16_t*)PlatformPtr(PlatformGfxEdramAddress() + Offset);
		for (INT y = 0; y < GE_SCREEN_HEIGHT; y++)
			for (INT x = 0; x < GE_BUFFER_STRIDE; x++)
			{
				uint16_t C = PostPixel(30, 40, 60 + y / 4);
				const INT DX = x - 330, DY = y - 130;
				if (x >= 60 && x < 140 && y >= 50 && y < 110)
					C = PostPixel(255, 255, 255);
				else if (DX * DX + DY * DY < 45 * 45)
					C = PostPixel(250, 220, 40);
				else if (y >= 200 && y < 240 && x < 480)
					C = PostPixel(x * 255 / 480, 20, 20);
				else if ((x == 200 || x == 201) && y > 20 && y < 180)
					C = PostPixel(255, 255, 255);
				P[y * GE_BUFFER_STRIDE + x] = C;
			}
	}

	// Seeded noise over the frame at Offset and the scratch surfaces, with
	// bright blocks for the glow to pick out.
	void PaintSeededFrame(DWORD Offset, uint32_t Seed)
	{
		uint32_t State = Seed * 2654435761u + 1;
		auto Next = [&State] { return (State = State * 1664525u + 1013904223u) >> 8; };
		auto* P = (uint16_t*)PlatformPtr(PlatformGfxEdramAddress() + Offset);
		for (INT i = 0; i < GE_SCREEN_HEIGHT * GE_BUFFER_STRIDE; i++)
			P[i] = (uint16_t)Next();
		for (INT Block = 0; Block < 12; Block++)
		{
			const INT X0 = (INT)(Next() % 460), Y0 = (INT)(Next() % 250), W = 4 + (INT)(Next() % 60), H = 2 + (INT)(Next() % 40);
			const uint16_t C = (uint16_t)(Next() | 0xC718);
			for (INT y = Y0; y < Y0 + H && y < GE_SCREEN_HEIGHT; y++)
				for (INT x = X0; x < X0 + W && x < GE_BUFFER_STRIDE; x++)
					P[y * GE_BUFFER_STRIDE + x] = C;
		}
		auto* S = (uint8_t*)PlatformPtr(PlatformGfxEdramAddress() + POST_SCRATCH_START);
		for (DWORD i = 0; i < POST_SCRATCH_BYTES; i++)
			S[i] = (uint8_t)Next();
	}

	class PSPPostProcessTest : public PSPDrawTest
	{
	protected:
		FPSPDisplayListCache* Cache = nullptr;

		void TearDown() override
		{
			PlatformGeUseGeneralSpans(false);
			FGeWorkers::Get().SetThreads(0);
			LinearLoadRecord = LinearLoadReplay = 0;
			RecordStream = ReplayStream = nullptr;
			StartMapName[0] = 0;
			Device->Exit(nullptr);
			if (Cache)
			{
				ForgetDisplayListCache();
				EngineDelete(Cache);
			}
			PSPDrawTest::TearDown();
		}

		// The device made again while a recording cache exists, as the
		// boot's viewport makes it while the map loads.
		void InitWithCache(const TCHAR* Map)
		{
			StrCopyBounded(StartMapName, START_MAP_NAME_SIZE, Map);
			Device->Exit(nullptr);
			if (!Cache)
				Cache = CreateDisplayListCache();
			ASSERT_NE(Cache->ListStart, 0u);
			ASSERT_TRUE(Device->Init());
			RI = GPSPRenderInterface;
		}

		std::vector<uint32_t> ListWords(DWORD Offset)
		{
			std::vector<uint32_t> Out;
			for (const uint32_t* W = (const uint32_t*)PlatformPtr(Cache->ListStart + Offset);; W++)
			{
				Out.push_back(*W);
				if (GeWordCommand(*W) == GE_CMD_RET || Out.size() > 100000)
					return Out;
			}
		}

		// Frames until the graphics engine has run everything sent.
		void Settle()
		{
			for (INT i = 0; i < 2; i++)
			{
				Lock();
				Unlock();
			}
			Device->Present(nullptr);
		}

		// One frame that draws into Target (the other buffer on display)
		// and calls the pass's lists, run by the host graphics engine. The
		// picture is the fixed one (Seed 0) or seeded noise.
		void RunPassOver(DWORD Target, bool Glow, uint32_t Seed = 0)
		{
			Settle();
			if (Seed)
				PaintSeededFrame(Target, Seed);
			else
			{
				PaintPostTestFrame(Target);
				// The filters read a few texels past the drawn part of the
				// surfaces, which hold what the depth buffer held: zeros.
				memset(PlatformPtr(PlatformGfxEdramAddress() + POST_SCRATCH_START), 0, POST_SCRATCH_BYTES);
			}
			const DWORD Other = Target == GE_FRAME_BUFFER_A ? GE_FRAME_BUFFER_B : GE_FRAME_BUFFER_A;
			ASSERT_EQ(PlatformDisplaySetFrameBuf(PlatformGfxEdramAddress() + Other, GE_BUFFER_STRIDE, DISPLAY_PSM_5650), DISPLAY_OK);
			Lock();
			ASSERT_EQ(GEDisplayedFrameBuffer(), Other);
			RI->SetFullScreenTarget();
			if (Glow)
				RI->CallGlowList();
			else
			{
				RI->CallSoftenDownsampleList();
				RI->CallSoftenCompositeList();
			}
			Unlock();
			Settle();
		}
	};
} // namespace

TEST(PSPPostProcess, NextPowerOfTwo512)
{
	const struct
	{
		INT In, Out;
	} Cases[] = {{240, 256}, {96, 128}, {512, 512}, {513, 0}, {0, 0}, {1, 1}, {3, 4}, {-1, 0}, {257, 512}};
	for (const auto& C : Cases)
		EXPECT_EQ(NextPowerOfTwo512(C.In), C.Out) << C.In;
}

TEST(PSPPostProcess, MapStrengthByCaseBlindPrefix)
{
	const struct
	{
		const TCHAR* Map;
		FLOAT Strength;
	} Cases[] = {{"D2_1000_PSP", 150.f / 255.f}, {"d2_1000_psp_night", 150.f / 255.f}, {"D2_100", 1.f}, {"M01_BEACH", 1.f}, {"", 1.f},
		{"SKR_US_TAKINGTHEHILL_PSP", 30.f / 255.f}, {"skr_us_railyard_psp2", 70.f / 255.f}, {"SKR_DE_CITYFIGHTING_PSP", 230.f / 255.f}};
	for (const auto& C : Cases)
		EXPECT_EQ(PostProcessStrength(C.Map), C.Strength) << C.Map;
}

// The ramps' red and green scale by the map's strength, blue does not;
// each ramp repeats its last entry, and the grey table writes both bytes
// of a 5650 pixel.
TEST_F(PSPPostProcessTest, RampsFollowTheMapsStrength)
{
	const struct
	{
		const TCHAR* Map;
		DWORD Red, Green;
	} Cases[] = {{"D2_1000_PSP", 43, 86}, {"d2_1000_psp_b", 43, 86}, {"M01_BEACH", 74, 147}, {"SKR_US_RAILYARD_PSP", 20, 40}};
	for (const auto& C : Cases)
	{
		InitWithCache(C.Map);
		const DWORD* Ramp = (const DWORD*)PlatformPtr(PostRampTableAddress());
		INT Reference = 0;
		ASSERT_TRUE(Cache->EncodeReference(PostRampTableAddress(), DLCREF_Texture, Reference)) << "in the cache's texture arena";
		auto Grey = [](DWORD V) { return V | V << 8 | V << 16 | 0xFF000000u; };
		EXPECT_EQ(Ramp[0], 0xFF000000u) << C.Map;
		EXPECT_EQ(Ramp[31], Grey(C.Red)) << C.Map;
		EXPECT_EQ(Ramp[32], Ramp[31]) << C.Map;
		EXPECT_EQ(Ramp[255], Ramp[31]) << C.Map;
		EXPECT_EQ(Ramp[256 + 63], Grey(C.Green)) << C.Map;
		EXPECT_EQ(Ramp[511], Ramp[256 + 63]) << C.Map;
		EXPECT_EQ(Ramp[512 + 31], Grey(28)) << C.Map;
		EXPECT_EQ(Ramp[767], Grey(28)) << C.Map;
		EXPECT_EQ(Ramp[512 + 16], Grey((16 * 59776) >> 16)) << C.Map;
		const DWORD* Table = (const DWORD*)PlatformPtr(PostGreyTableAddress());
		EXPECT_EQ(Table[0], 0u);
		EXPECT_EQ(Table[16], 0x807018u);
		EXPECT_EQ(Table[31], 0xF8FCF8u);
	}
}

// Set 1 fills the depth buffer's memory exactly: S, L and the mask's two
// blur surfaces end at 0xCC000, where the cache's window begins; the
// soften target follows two blocks of 0x11000 bytes.
TEST_F(PSPPostProcessTest, ArenaUseEndsWhereTheCacheWindowBegins)
{
	InitWithCache("M01_BEACH");
	EXPECT_EQ(PostScratchPeak(), 0xCC000u);
	EXPECT_EQ(PostScratchPeak(), DLC_EDRAM_WINDOW_START);
	for (INT Buffer = 0; Buffer < 2; Buffer++)
	{
		const FSeenList Glow{ListWords(RI->PostLists[PSP_POST_GLOW_A + Buffer]), {}};
		for (DWORD Surface : {0x88000u, 0xAA000u, 0xBB000u, 0xC3800u, 0xB2800u, Buffer ? GE_FRAME_BUFFER_B : GE_FRAME_BUFFER_A})
			EXPECT_TRUE(Glow.Has(GeWord(GE_CMD_FBP, Surface))) << std::hex << Surface;
		EXPECT_TRUE(Glow.Has(GeWord(GE_CMD_PMSKA, 0xFF))) << "the frame's copy leaves S's alpha";
		const FSeenList Down{ListWords(RI->PostLists[PSP_POST_SOFTEN_DOWN_A + Buffer]), {}};
		EXPECT_TRUE(Down.Has(GeWord(GE_CMD_FBP, 0xAA000u)));
		const FSeenList Composite{ListWords(RI->PostLists[PSP_POST_SOFTEN_COMPOSITE_A + Buffer]), {}};
		EXPECT_TRUE(Composite.Has(GeWord(GE_CMD_FBP, Buffer ? GE_FRAME_BUFFER_B : GE_FRAME_BUFFER_A)));
		EXPECT_TRUE(Composite.Has(GeWord(GE_CMD_OFFSETX, 1808 << 4)));
	}
}

// A recording boot writes the six offsets to the load stream in order; a
// replaying one reads exactly six words, records nothing and keeps what
// it read, which the calls check against the cache.
TEST_F(PSPPostProcessTest, LoadStreamCarriesTheSixOffsets)
{
	TArray<BYTE> Recorded;
	FBufferWriter Writer(Recorded);
	LinearLoadRecord = 1;
	RecordStream = &Writer;
	InitWithCache("M01_BEACH");
	ASSERT_EQ(Recorded.Num, 24);
	for (INT i = 0; i < 6; i++)
	{
		DWORD Word;
		memcpy(&Word, &Recorded[i * 4], 4);
		EXPECT_EQ(Word, RI->PostLists[PostOffsetOrder[i]]) << i;
		EXPECT_NE(Word, 0u) << i;
		EXPECT_TRUE(Cache->HoldsList(Word)) << i;
	}
	LinearLoadRecord = 0;
	RecordStream = nullptr;

	DWORD Words[7] = {RI->PostLists[PSP_POST_GLOW_A], 0xFFFFFF00u, 0x40, 0x80, 0xC0, 0x100, 0x5EED};
	FBufferReader Reader(Words, sizeof(Words));
	LinearLoadReplay = 1;
	ReplayStream = &Reader;
	const DWORD ListCursor = Cache->ListCursor, TextureCursor = Cache->TextureCursor;
	InitWithCache("M01_BEACH");
	EXPECT_EQ(Reader.Tell(), 24);
	EXPECT_FALSE(Reader.IsError);
	EXPECT_EQ(Cache->ListCursor, ListCursor);
	EXPECT_EQ(Cache->TextureCursor, TextureCursor);
	for (INT i = 0; i < 6; i++)
		EXPECT_EQ(RI->PostLists[PostOffsetOrder[i]], Words[i]) << i;
	LinearLoadReplay = 0;
	ReplayStream = nullptr;

	// The offset outside the list buffer is never called.
	Cache->RelocateAll();
	for (const DWORD Shown : {GE_FRAME_BUFFER_B, GE_FRAME_BUFFER_A})
	{
		ASSERT_EQ(PlatformDisplaySetFrameBuf(PlatformGfxEdramAddress() + Shown, GE_BUFFER_STRIDE, DISPLAY_PSM_5650), DISPLAY_OK);
		Lock();
		RI->CallGlowList();
		const FSeenList W = Take();
		const bool DrawsA = Shown == GE_FRAME_BUFFER_B;
		EXPECT_EQ(W.Has(GeWord(GE_CMD_CALL, (Cache->ListStart + Words[0]) & 0xFFFFFF)), DrawsA);
		EXPECT_EQ(W.Find(GE_CMD_CALL) >= 0, DrawsA);
		Unlock();
	}
}

// Into a surface narrower than asked the blit records the texture enable
// and nothing else, and leaves the other states as they were; into one
// wide enough it restores them all at its end.
TEST_F(PSPPostProcessTest, BlitScaledIntoANarrowerSurfaceRecordsOnlyTheTextureEnable)
{
	InitWithCache("M01_BEACH");
	const FPostTarget Source{0x88000, 0, 256, 136, POST_FORMAT_8888};
	for (const DWORD Width : {128u, 256u})
	{
		PlatformGfxDisable(GFX_TEXTURE_2D);
		PlatformGfxEnable(GFX_BLEND);
		PlatformGfxDisable(GFX_DEPTH_TEST);
		const uint32_t Before = PlatformGfxGetAllStatus();
		const DWORD Offset = Cache->BeginList();
		ASSERT_NE(Offset, 0u);
		BlitScaled(Source, FPostTarget{0xAA000, 0, Width, 68, POST_FORMAT_8888}, 0, 0, 240, 136, 1);
		ASSERT_NE(Cache->EndList(), 0u);
		const std::vector<uint32_t> W = ListWords(Offset);
		if (Width == 128)
		{
			EXPECT_EQ(W, (std::vector<uint32_t>{GeWord(GE_CMD_TME, 1), GeWord(GE_CMD_RET, 0)}));
			EXPECT_EQ(PlatformGfxGetAllStatus(), Before | 1u << GFX_TEXTURE_2D);
		}
		else
		{
			const FSeenList Seen{W, {}};
			EXPECT_TRUE(Seen.Has(GeWord(GE_CMD_FBP, 0xAA000)));
			EXPECT_TRUE(Seen.Has(GeWord(GE_CMD_TME, 0))) << "the texture enable is put back";
			EXPECT_EQ(PlatformGfxGetAllStatus(), Before);
		}
	}
}

// The glow and the soften pass over the same frame in either buffer: the
// pictures are kept, and the two buffers give the same one.
TEST_F(PSPPostProcessTest, GlowAndSoftenFromEitherFrameBufferGolden)
{
	InitWithCache("M01_BEACH");
	Cache->RelocateAll();
	const size_t Bytes = (size_t)GE_BUFFER_STRIDE * GE_SCREEN_HEIGHT * 2;
	for (const bool Glow : {true, false})
	{
		std::vector<BYTE> FromA;
		for (const DWORD Target : {GE_FRAME_BUFFER_A, GE_FRAME_BUFFER_B})
		{
			RunPassOver(Target, Glow);
			const DWORD Frame = PlatformGfxEdramAddress() + Target;
			const bool IsA = Target == GE_FRAME_BUFFER_A;
			CompareFrameWithGolden(Frame, QOR_GOLDEN_DIR, QOR_GOLDEN_OUT,
				Glow ? (IsA ? "post_glow_from_a" : "post_glow_from_b") : (IsA ? "post_soften_from_a" : "post_soften_from_b"));
			const BYTE* P = (const BYTE*)PlatformPtr(Frame);
			if (IsA)
				FromA.assign(P, P + Bytes);
			else
			{
				// The columns past the screen are not drawn.
				for (INT y = 0; y < GE_SCREEN_HEIGHT; y++)
					EXPECT_EQ(memcmp(&FromA[(size_t)y * GE_BUFFER_STRIDE * 2], P + (size_t)y * GE_BUFFER_STRIDE * 2, GE_SCREEN_WIDTH * 2), 0) << y;
			}
		}
	}
}

// Every post-processing list over seeded frames in either buffer, drawn by
// the general span routine and sampler on one thread and by the fast ones
// on one, two and four threads: the same bytes in all of graphics memory
// (the frame buffers and the scratch surfaces the passes go through).
TEST_F(PSPPostProcessTest, FastPathsDrawEveryListAsTheGeneralPathDoes)
{
	InitWithCache("M01_BEACH");
	Cache->RelocateAll();
	const BYTE* Memory = (const BYTE*)PlatformPtr(PlatformGfxEdramAddress());
	for (uint32_t Seed = 1; Seed <= 3; Seed++)
		for (const bool Glow : {true, false})
			for (const DWORD Target : {GE_FRAME_BUFFER_A, GE_FRAME_BUFFER_B})
			{
				PlatformGeUseGeneralSpans(true);
				FGeWorkers::Get().SetThreads(1);
				RunPassOver(Target, Glow, Seed);
				const std::vector<BYTE> General(Memory, Memory + EDRAM_SIZE);
				PlatformGeUseGeneralSpans(false);
				for (const int Threads : {1, 2, 4})
				{
					FGeWorkers::Get().SetThreads(Threads);
					RunPassOver(Target, Glow, Seed);
					size_t First = 0;
					while (First < General.size() && General[First] == Memory[First])
						First++;
					ASSERT_EQ(First, General.size()) << "seed " << Seed << (Glow ? ", glow" : ", soften") << " into " << std::hex << Target << ", " << std::dec << Threads
													 << " threads: first byte that differs at graphics memory 0x" << std::hex << First;
				}
			}
}
