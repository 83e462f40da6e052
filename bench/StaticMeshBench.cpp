// Ray and sweep checks against a static mesh of about 2,000 triangles (a
// grid of boxes of different heights: not convex) through its collision
// tree, against testing every triangle of the mesh and keeping the nearest
// hit.
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "bench/TriangleYardstick.h"
#include "core/object/CoreClasses.h"
#include "devkit/mesh/StaticMeshBuilder.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/level/CheckResult.h"
#include "engine/mesh/StaticMeshCollision.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace
{
	struct FMeshLines
	{
		UStaticMesh* Mesh = nullptr;
		AActor* Owner = nullptr;
		// World-space corners, three in a row for each collision triangle, for the scan that does
		// not go through the mesh.
		std::vector<FVector> World;
		// Start and end of each check, in world space; rays and sweeps use the same set.
		std::vector<std::pair<FVector, FVector>> Lines;
	};

	// Built once and shared by all four benchmarks, so the tree and the scans work on the same
	// mesh and the same lines.
	FMeshLines& Scene()
	{
		static FMeshLines S = [] {
			FMeshLines Made;
			StartBenchEngine();
			UPackage* Map = UObject::CreatePackage(nullptr, "BenchMeshes");
			FStaticMeshBuilder Builder;
			uint32_t Seed = 4321;
			auto Next = [&Seed](FLOAT Low, FLOAT High) {
				// A linear congruential step that relies on unsigned wrap-around. The top 24 bits
				// divided by 2^24 give a fraction from 0 up to but not including 1, which a FLOAT
				// holds exactly. The fixed seed repeats the same scene on every run.
				Seed = Seed * 1664525u + 1013904223u;
				return Low + (High - Low) * (FLOAT)(Seed >> 8) / 16777216.f;
			};
			// 14 x 12 blocks, 12 triangles each: 2,016.
			for (INT x = 0; x < 14; x++)
				for (INT y = 0; y < 12; y++)
					Builder.AddBox(FVector(x * 40.f, y * 40.f, 0.f), FVector(x * 40.f + 30.f, y * 40.f + 30.f, Next(20.f, 160.f)));
			Made.Mesh = Builder.Build(Map, "Blocks");
			Made.Owner = (AActor*)UObject::ConstructObject(AStaticMeshActor::GetClassObject(), Map, FName("Owner", FNAME_Add));
			Made.Owner->StaticMesh = Made.Mesh;
			Made.Owner->DrawScale = 1.f;
			Made.Owner->DrawScale3D = FVector(1.f, 1.f, 1.f);
			// The turn takes the boxes off the world axes, so the mesh's own space and world space
			// really differ.
			Made.Owner->Rotation = FRotator(0, 3000, 0);
			Made.Owner->ActorFlags2 |= AActor::bStatic;
			// Taken only after scale and rotation are set. World is baked from this matrix, so
			// moving the owner later would leave the ray scan testing the old place.
			const FMatrix ToWorld = Made.Owner->GetLocalToWorldMatrix();
			for (const FMeshCollisionTriangle& T : Made.Mesh->CollisionTriangles)
				for (_WORD V : T.Vertices)
					Made.World.push_back(ToWorld.TransformPoint(Made.Mesh->GetCollisionPositions()[V]));
			for (INT i = 0; i < 256; i++)
			{
				// The blocks cover 0 to 550 by 0 to 470 in mesh space and are at most 160 high.
				// Ends may lie about 100 units outside that and up to 220 high, so lines can miss
				// or pass over the boxes as well as hit them.
				const FVector A(Next(-100.f, 650.f), Next(-100.f, 550.f), Next(5.f, 220.f));
				const FVector B(Next(-100.f, 650.f), Next(-100.f, 550.f), Next(5.f, 220.f));
				Made.Lines.emplace_back(A, B);
			}
			return Made;
		}();
		return S;
	}

	const FVector SweepExtent(12.f, 12.f, 20.f);

	void BM_StaticMeshRay(benchmark::State& State)
	{
		FMeshLines& S = Scene();
		for (auto _ : State)
			for (const auto& [A, B] : S.Lines)
			{
				FCheckResult Hit;
				// LineCheck takes the end before the start, hence B, A, whereas NearestTriangleHit
				// takes A, B. The zero extent makes this a ray; SweepExtent makes it a box sweep.
				benchmark::DoNotOptimize(S.Mesh->LineCheck(Hit, S.Owner, B, A, FVector(), 0, 0));
			}
		State.SetItemsProcessed(State.iterations() * (int64_t)S.Lines.size());
		State.counters["triangles"] = (double)S.Mesh->CollisionTriangles.Num;
	}
	BENCHMARK(BM_StaticMeshRay);

	// Uses the corners already moved to world space, so the timed part of the scan holds no
	// transform work.
	void BM_StaticMeshRayScan(benchmark::State& State)
	{
		FMeshLines& S = Scene();
		for (auto _ : State)
			for (const auto& [A, B] : S.Lines)
				benchmark::DoNotOptimize(NearestTriangleHit(S.World, A, B));
		State.SetItemsProcessed(State.iterations() * (int64_t)S.Lines.size());
	}
	BENCHMARK(BM_StaticMeshRayScan);
	BENCH_RATIO(BM_StaticMeshRay, BM_StaticMeshRayScan);

	void BM_StaticMeshSweep(benchmark::State& State)
	{
		FMeshLines& S = Scene();
		for (auto _ : State)
			for (const auto& [A, B] : S.Lines)
			{
				FCheckResult Hit;
				benchmark::DoNotOptimize(S.Mesh->LineCheck(Hit, S.Owner, B, A, SweepExtent, 0, 0));
			}
		State.SetItemsProcessed(State.iterations() * (int64_t)S.Lines.size());
	}
	BENCHMARK(BM_StaticMeshSweep);

	// Every triangle's separating-axis sweep, nearest entry kept.
	void BM_StaticMeshSweepScan(benchmark::State& State)
	{
		FMeshLines& S = Scene();
		for (auto _ : State)
			for (const auto& [A, B] : S.Lines)
			{
				// Set up once per line and shared by all triangles of the scan, so its cost counts
				// once in each check.
				FStaticMeshCollisionBlock Block(S.Mesh, S.Owner);
				// Starts at 1, the end of the line, and goes into each new test as its limit.
				// After an entry at 0.4 the next triangle is tested against 0.4, so only nearer
				// entries matter.
				FLOAT Best = 1.f;
				for (INT t = 0; t < S.Mesh->CollisionTriangles.Num; t++)
				{
					FTriangleSweepTest Test(A, B, SweepExtent, Best);
					// A positive result alone does not move Best; the test must also have set a
					// normal, and only then is EntryTime taken.
					if (LineCheckTriangle(*Block.Check, S.Mesh->CollisionTriangles[t], t, Test) && Test.NormalSet)
						Best = Test.EntryTime;
				}
				benchmark::DoNotOptimize(Best);
			}
		State.SetItemsProcessed(State.iterations() * (int64_t)S.Lines.size());
	}
	BENCHMARK(BM_StaticMeshSweepScan);
	BENCH_RATIO(BM_StaticMeshSweep, BM_StaticMeshSweepScan);
}
