// The grass field's per-frame vertex transform of the sample mission's
// grass patch (its near blades: 121 blades of six segments, 1,694
// vertices, written where the render interface would hand out
// display-list memory: a block of console memory) against a memcpy of the
// same 33,880 bytes.
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "core/base/Memory.h"
#include "engine/render/GrassActor.h"
#include "render_psp/PSPGrassField.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace
{
	struct FGrassBench
	{
		const FPSPGrassBladeVertex* Blades = nullptr;
		INT Count = 0;
		FPSPGrassMotion Motion = {};
		FPSPGrassVertex* Out = nullptr;
		BYTE* From = nullptr;
	};

	FGrassBench& Bench()
	{
		static FGrassBench B;
		if (B.Blades)
			return B;
		StartBenchEngine();
		UPackage* Map = UObject::CreatePackage(nullptr, "GrassBench");
		auto* G = (AEGrassActor*)UObject::ConstructObject(AEGrassActor::GetClassObject(), Map, FName("Grass"), 0);
		G->PatchExtent = 8;
		G->BladeDensity = 40;
		G->BladeVariation = 30;
		G->BladeRandomRange = 50;
		G->BladeSegments = 50;
		G->BladeHeightScale = G->BladeJitterScaleA = G->BladeJitterScaleB = G->GrassScale = 1.f;
		const FPSPGrassEntry* E = FindGrassBlades(G);
		B.Blades = E->Levels[0].Vertices;
		B.Count = E->Levels[0].Count;
		// A viewer at the patch's edge, so that part of it is pressed.
		B.Motion = FPSPGrassMotion{1.5f, {1.f, 0.f, 0.f, 0.1f}, {0.3f, 1.f, 0.5f}, 1.f, {-40.f, 0.f, 60.f}};
		const DWORD Bytes = (DWORD)B.Count * sizeof(FPSPGrassVertex);
		B.Out = (FPSPGrassVertex*)GlobalAllocator->Malloc(Bytes, "GrassBench");
		B.From = (BYTE*)GlobalAllocator->Malloc(Bytes, "GrassBench");
		memset(B.From, 1, Bytes);
		return B;
	}

	void GrassTransform_Sample(benchmark::State& State)
	{
		FGrassBench& B = Bench();
		for (auto _ : State)
		{
			B.Motion.Time += 0.1f;
			TransformGrassBlades(B.Blades, B.Count, B.Motion, B.Out);
			benchmark::DoNotOptimize(B.Out);
			benchmark::ClobberMemory();
		}
		State.SetBytesProcessed((int64_t)State.iterations() * B.Count * (int64_t)sizeof(FPSPGrassVertex));
	}

	void Memcpy_GrassTransform(benchmark::State& State)
	{
		FGrassBench& B = Bench();
		const size_t Bytes = (size_t)B.Count * sizeof(FPSPGrassVertex);
		for (auto _ : State)
		{
			memcpy(B.Out, B.From, Bytes);
			benchmark::DoNotOptimize(B.Out);
			benchmark::ClobberMemory();
		}
		State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)Bytes);
	}

	BENCHMARK(GrassTransform_Sample);
	BENCHMARK(Memcpy_GrassTransform);
	BENCH_RATIO(GrassTransform_Sample, Memcpy_GrassTransform);
} // namespace
