// The canvas batcher through the console render device: 2,000 small
// screen quads a frame queued in the batcher, copied into the frame list
// by the render interface's 2D draw and run by the host graphics engine,
// against the same quads recorded once into the display-list cache by its
// recorder and called from each frame's list. Both draw untextured into
// the frame buffer with the engine's default state; the time of a frame
// includes running the list recorded in the frame before.
#include "bench/BenchRatio.h"
#include "core/base/Memory.h"
#include "engine/render/CanvasUtil.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxLists.h"
#include "platform/graphics/GfxStates.h"
#include "render_psp/DisplayListCache.h"
#include "render_psp/GEFrame.h"
#include "render_psp/PSPRenderInterface.h"
#include "render_psp/PSPVertexFormats.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace
{
	constexpr INT CANVAS_QUADS = 2000;

	// Quad i: 8 x 6 pixels on a 50 x 40 grid over the screen, in a colour
	// of its own.
	FCanvasQuad BenchQuad(INT i)
	{
		FCanvasQuad Q{};
		Q.X[0] = (FLOAT)((i % 50) * 9 + 10);
		Q.Y[0] = (FLOAT)((i / 50) * 6 + 10);
		Q.X[3] = Q.X[0] + 8.f;
		Q.Y[3] = Q.Y[0] + 5.f;
		Q.Z = 0.5f;
		Q.Colour = 0xFF000000u | (DWORD)(i * 2654435761u >> 8);
		Q.U1 = Q.V1 = 8.f;
		Q.AxisAligned = 1;
		return Q;
	}

	// The graphics engine set up once, as the engine does at start-up.
	void StartBenchGE()
	{
		static bool Started = false;
		if (!Started)
		{
			SetupGEDefaultState(0);
			Started = true;
		}
	}

	void BM_CanvasQuadsThroughDevice(benchmark::State& State)
	{
		StartBenchGE();
		FPSPRenderInterface* RI = new (EC_EngineNew) FPSPRenderInterface(nullptr);
		RI->Initialise();
		FCanvasUtil* Canvas = new (EC_EngineNew) FCanvasUtil(GE_SCREEN_WIDTH, GE_SCREEN_HEIGHT, RI);
		for (auto _ : State)
		{
			RI->BeginFrame(nullptr);
			RI->SetFullScreenTarget();
			PlatformGfxDisable(GFX_TEXTURE_2D);
			for (INT i = 0; i < CANVAS_QUADS; i++)
				Canvas->DrawQuad(BenchQuad(i));
			Canvas->Flush();
			RI->EndFrame();
		}
		RI->BeginFrame(nullptr);
		RI->EndFrame();
		EngineDelete(Canvas);
		EngineDelete(RI);
		State.SetItemsProcessed(State.iterations() * CANVAS_QUADS);
	}

	void BM_CanvasQuadsRecorded(benchmark::State& State)
	{
		StartBenchGE();
		// The same vertices the batcher makes, recorded into the cache.
		FPSPDisplayListCache* Cache = new (EC_EngineNew) FPSPDisplayListCache(1);
		const DWORD Bytes = CANVAS_QUADS * 6 * sizeof(FCanvasVertex);
		BYTE* Vertices = Cache->AllocGeometry(Bytes);
		{
			FCanvasUtil Batch(GE_SCREEN_WIDTH, GE_SCREEN_HEIGHT, nullptr);
			for (INT i = 0; i < CANVAS_QUADS; i++)
				Batch.DrawQuad(BenchQuad(i));
			if (Vertices)
				memcpy(Vertices, Batch.Vertices.GetData(), Bytes);
			Batch.Vertices.Num = 0;
			Batch.PrimitiveCount = 0;
		}
		const DWORD List = Cache->BeginList();
		if (Vertices)
			Cache->RecordDraw(GFX_TRIANGLES, PSP_VERTEX_SCREEN, CANVAS_QUADS * 6, 0, PlatformAddr32(Vertices));
		Cache->EndList();
		Cache->RelocateAll();
		if (!Vertices || !List)
		{
			State.SkipWithError("the quads could not be recorded");
			EngineDelete(Cache);
			return;
		}
		FPSPRenderInterface* RI = new (EC_EngineNew) FPSPRenderInterface(nullptr);
		RI->Initialise();
		for (auto _ : State)
		{
			RI->BeginFrame(nullptr);
			RI->SetFullScreenTarget();
			PlatformGfxDisable(GFX_TEXTURE_2D);
			PlatformGfxDisable(GFX_CULL_FACE);
			PlatformGfxCallList(Cache->ListStart + List);
			RI->EndFrame();
		}
		RI->BeginFrame(nullptr);
		RI->EndFrame();
		EngineDelete(RI);
		EngineDelete(Cache);
		State.SetItemsProcessed(State.iterations() * CANVAS_QUADS);
	}
} // namespace

BENCHMARK(BM_CanvasQuadsThroughDevice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasQuadsRecorded)->Unit(benchmark::kMillisecond);
BENCH_RATIO(BM_CanvasQuadsThroughDevice, BM_CanvasQuadsRecorded);
