// The frame's post-processing through the console render interface and the
// host graphics engine: a 480 x 272 frame (a textured full-screen blit of
// a fixed picture) followed by the glow list and the two soften lists the
// render interface's start recorded into the display-list cache, against
// the same frame without them. The time of a frame includes running the
// list recorded in the frame before.
#include "bench/BenchRatio.h"
#include "core/base/Memory.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxLists.h"
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxTextures.h"
#include "render_psp/DisplayListCache.h"
#include "render_psp/GEFrame.h"
#include "render_psp/PSPRenderInterface.h"

#include <benchmark/benchmark.h>

namespace
{
	// The picture the frame shows, in the part of graphics memory this
	// cache leaves unused (it records only the post-process lists).
	constexpr DWORD PICTURE_AT = 0x160000;

	void PaintBenchPicture()
	{
		auto* P = (_WORD*)PlatformPtr(PlatformGfxEdramAddress() + PICTURE_AT);
		for (INT y = 0; y < GE_SCREEN_HEIGHT; y++)
			for (INT x = 0; x < GE_BUFFER_STRIDE; x++)
			{
				const bool Bright = ((x / 40) + (y / 34)) % 5 == 0;
				const INT R = Bright ? 31 : x * 31 / 512, G = Bright ? 63 : y * 63 / 272, B = Bright ? 31 : 12;
				P[y * GE_BUFFER_STRIDE + x] = (_WORD)(R | G << 5 | B << 11);
			}
	}

	struct FPostBench
	{
		FPSPDisplayListCache* Cache = nullptr;
		FPSPRenderInterface* RI = nullptr;
	};

	// The graphics engine set up as at start-up, and the render interface
	// started while a recording cache exists, as a boot's viewport starts it.
	FPostBench& Bench()
	{
		static FPostBench B;
		if (B.RI)
			return B;
		SetupGEDefaultState(0);
		PaintBenchPicture();
		B.Cache = CreateDisplayListCache();
		B.RI = new (EC_EngineNew) FPSPRenderInterface(nullptr);
		B.RI->Initialise();
		B.Cache->RelocateAll();
		// Made the global cache only while these benchmarks run.
		ForgetDisplayListCache();
		return B;
	}

	void DrawBenchFrame(FPSPRenderInterface* RI, bool PostProcess)
	{
		RI->BeginFrame(nullptr);
		RI->SetFullScreenTarget();
		PlatformGfxDisable(GFX_DEPTH_TEST);
		PlatformGfxDisable(GFX_BLEND);
		PlatformGfxEnable(GFX_TEXTURE_2D);
		PlatformGfxTexMode(GFX_TPSM_5650, 0, 0, 0);
		PlatformGfxTexFunc(GFX_TFX_REPLACE, GFX_TCC_RGB);
		PlatformGfxTexImage(0, 512, 512, GE_BUFFER_STRIDE, PlatformGfxEdramAddress() + PICTURE_AT);
		PlatformGfxTexFlush();
		for (INT i = 0; i < 4; i++)
			PlatformGfxSprite2D(120 * i, 0, GfxSize(120, GE_SCREEN_HEIGHT), 120 * i, 0, GfxSize(120, GE_SCREEN_HEIGHT), 0);
		if (PostProcess)
		{
			RI->CallGlowList();
			RI->CallSoftenDownsampleList();
			RI->CallSoftenCompositeList();
		}
		RI->EndFrame();
	}

	void BM_FrameWithGlowAndSoften(benchmark::State& State)
	{
		FPostBench& B = Bench();
		if (!B.RI->PostLists[PSP_POST_GLOW_A] || !B.RI->PostLists[PSP_POST_SOFTEN_DOWN_A])
		{
			State.SkipWithError("the post-process lists were not recorded");
			return;
		}
		DisplayListCache = B.Cache;
		for (auto _ : State)
			DrawBenchFrame(B.RI, true);
		DrawBenchFrame(B.RI, false);
		DisplayListCache = nullptr;
	}

	void BM_FrameWithoutPostProcess(benchmark::State& State)
	{
		FPostBench& B = Bench();
		DisplayListCache = B.Cache;
		for (auto _ : State)
			DrawBenchFrame(B.RI, false);
		DrawBenchFrame(B.RI, false);
		DisplayListCache = nullptr;
	}
} // namespace

BENCHMARK(BM_FrameWithGlowAndSoften)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithoutPostProcess)->Unit(benchmark::kMillisecond);
BENCH_RATIO(BM_FrameWithGlowAndSoften, BM_FrameWithoutPostProcess);
