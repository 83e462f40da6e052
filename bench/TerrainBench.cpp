// Zero-extent traces against a terrain of a 256 x 256 heightmap (255 x 255
// quads, about 130,000 triangles) through the quad walk with its sector
// culling, against testing every triangle of the heightmap with the same
// segments and keeping the nearest hit.
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "bench/TriangleYardstick.h"
#include "core/object/CoreClasses.h"
#include "devkit/render/TextureBuilder.h"
#include "engine/level/CheckResult.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
	constexpr INT Side = 256;

	// Both benchmarks share this one scene. World repeats the terrain's surface as loose
	// triangles, 255 * 255 * 2 = 130050 of them or 390150 corners, so the scan and the quad walk
	// face the same ground.
	struct FTerrainLines
	{
		ATerrainInfo* Terrain = nullptr;
		std::vector<FVector> World; // three corners per triangle
		std::vector<std::pair<FVector, FVector>> Lines;
	};

	FTerrainLines& Scene()
	{
		// The static initialiser runs once, on the first call from either benchmark, and later
		// calls reuse the finished scene.
		static FTerrainLines S = [] {
			FTerrainLines Made;
			StartBenchEngine();
			UPackage* Map = UObject::CreatePackage(nullptr, "BenchTerrain");
			UTexture* Height = BuildG16Heightmap(Map, "Height", Side, Side, [](INT x, INT y) {
				return 32767 + (INT)(6000.f * sinf((FLOAT)x * 0.07f) * cosf((FLOAT)y * 0.05f));
			});
			auto* T = (ATerrainInfo*)UObject::ConstructObject(ATerrainInfo::GetClassObject(), Map, FName("Terrain", FNAME_Add));
			// Heightmap, scale and sector size are set before the set-up calls, and VertexToWorld
			// is read after them, so World holds the corners of the finished terrain.
			T->HeightmapTexture = Height;
			T->TerrainScale = FVector(64.f, 64.f, 64.f);
			T->SectorQuads = 32;
			T->SetupSectors();
			T->CalcCoords();
			T->Update(0, 0, 0, 0, 0);
			Made.Terrain = T;
			for (INT y = 0; y + 1 < Side; y++)
				for (INT x = 0; x + 1 < Side; x++)
				{
					const FVector Q0 = T->VertexToWorld(x, y), Q1 = T->VertexToWorld(x + 1, y);
					const FVector Q2 = T->VertexToWorld(x + 1, y + 1), Q3 = T->VertexToWorld(x, y + 1);
					// Each quad is split along its Q0-Q2 diagonal.
					for (const FVector& V : {Q0, Q1, Q2, Q0, Q2, Q3})
						Made.World.push_back(V);
				}
			uint32_t Seed = 2468;
			auto Next = [&Seed](FLOAT Low, FLOAT High) {
				// The top 24 bits of the seed fit a FLOAT exactly; divided by 2^24 they give a
				// fraction from 0 to just under 1.
				Seed = Seed * 1664525u + 1013904223u;
				return Low + (High - Low) * (FLOAT)(Seed >> 8) / 16777216.f;
			};
			// Traces as actors make them: short ones, mostly downward.
			const FLOAT Half = 64.f * Side / 2.f;
			for (INT i = 0; i < 256; i++)
			{
				const FVector A(Next(-Half, Half), Next(-Half, Half), Next(1000.f, 3000.f));
				// A start at height 1000 to 3000 drops by 2000 to 4000, so the segment ends
				// between -3000 and 1000.
				const FVector B = A + FVector(Next(-600.f, 600.f), Next(-600.f, 600.f), Next(-4000.f, -2000.f));
				Made.Lines.emplace_back(A, B);
			}
			return Made;
		}();
		return S;
	}

	void BM_TerrainTrace(benchmark::State& State)
	{
		// Fetched ahead of the timed loop, so building the scene isn't measured.
		FTerrainLines& S = Scene();
		INT Hits = 0;
		for (auto _ : State)
			for (const auto& [A, B] : S.Lines)
			{
				FCheckResult Hit;
				// The end point goes in before the start, and a return of 0 counts as a hit.
				Hits += S.Terrain->LineCheck(Hit, B, A, FVector(), 0, 0) == 0;
			}
		State.SetItemsProcessed(State.iterations() * (int64_t)S.Lines.size());
		// Hits adds up over all passes; the division gives the hits of one pass over the 256
		// lines.
		State.counters["hits"] = (double)Hits / (double)State.iterations();
	}
	BENCHMARK(BM_TerrainTrace);

	void BM_TerrainTraceScan(benchmark::State& State)
	{
		FTerrainLines& S = Scene();
		for (auto _ : State)
			for (const auto& [A, B] : S.Lines)
				benchmark::DoNotOptimize(NearestTriangleHit(S.World, A, B));
		State.SetItemsProcessed(State.iterations() * (int64_t)S.Lines.size());
		State.counters["triangles"] = (double)(S.World.size() / 3);
	}
	BENCHMARK(BM_TerrainTraceScan);
	BENCH_RATIO(BM_TerrainTrace, BM_TerrainTraceScan);
}
