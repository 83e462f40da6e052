// Actor line checks through the collision octree against a scan of every
// actor (a box reject, then the primitive), on scenes of 100, 500 and 2,000
// actors: rays and swept boxes.
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "core/base/PoolAllocator.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CollisionOctree.h"
#include "engine/level/Level.h"
#include "engine/level/Primitive.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
	// An actor whose primitive is whatever Shape points to, so a whole scene can share one
	// cylinder while each actor keeps its own place and size.
	class ABenchCollider : public AActor
	{
		DECLARE_CLASS(ABenchCollider, AActor, UObject)
	public:
		UPrimitive* Shape = nullptr;
		ABenchCollider() {}
		UPrimitive* GetPrimitive(UBOOL bAlternate) override
		{
			(void)bAlternate;
			return Shape;
		}
	};
	IMPLEMENT_CLASS(ABenchCollider, "EngineBench", "BenchCollider", 0)

	struct FQuery
	{
		FVector Start, End;
	};

	struct FScene
	{
		FCollisionOctree* Octree = nullptr;
		std::vector<AActor*> Actors;
		std::vector<FQuery> Queries;
		FMemStack Mem;
	};

	FScene& Scene(INT Count)
	{
		static std::map<INT, FScene*> Scenes;
		// A reference to the map's slot, null on the first request for this count. Assigning S
		// below fills the slot, so later calls return the same scene, which is kept until the
		// process ends.
		FScene*& S = Scenes[Count];
		if (S)
			return *S;
		StartBenchEngine();
		S = new FScene();
		const std::string PackageName = "CollisionBench" + std::to_string(Count);
		UPackage* Map = UObject::CreatePackage(nullptr, PackageName.c_str());
		ULevel* Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), 0);
		ALevelInfo* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
		Level->Actors.AddItem(Info);
		UPrimitive* Cylinder = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName("Cylinder"), 0);
		S->Octree = new (EC_EngineNew) FCollisionOctree();
		S->Mem.Init(65536);
		// Seeded by the count alone: the octree and scan benchmarks run in separate processes yet
		// build the same actors and queries, which their ratio depends on.
		std::mt19937 Random(Count);
		auto Uniform = [&](FLOAT Lo, FLOAT Hi) { return std::uniform_real_distribution<FLOAT>(Lo, Hi)(Random); };
		auto Point = [&](FLOAT R) { return FVector(Uniform(-R, R), Uniform(-R, R), Uniform(-R, R)); };
		for (INT i = 0; i < Count; i++)
		{
			// The first half as a map's actors filed before play, the rest as
			// spawned ones.
			if (i == Count / 2)
				Info->LevelFlags |= ALevelInfo::bBegunPlay;
			const std::string Name = "Collider" + std::to_string(i);
			auto* A = (ABenchCollider*)UObject::ConstructObject(ABenchCollider::GetClassObject(), Map, FName(Name.c_str()), 0);
			A->OwningLevel = Level;
			A->Shape = Cylinder;
			A->Location = Point(16000.f);
			A->CollisionRadius = Uniform(10.f, 200.f);
			A->CollisionHeight = Uniform(10.f, 200.f);
			A->ActorFlags4 |= AActor::bCollideActors | AActor::bBlockRayTraces | AActor::bBlockExtentTraces;
			// Filed only after place, size and flags are set, as the octree has to place the actor
			// by them.
			S->Octree->AddActor(A);
			S->Actors.push_back(A);
		}
		for (INT q = 0; q < 256; q++)
		{
			const FVector Start = Point(16000.f);
			// The end lies up to 2,000 units from the start on each axis, so a query is short
			// against the 32,000-unit scene.
			S->Queries.push_back({Start, Start + Point(2000.f)});
		}
		return *S;
	}

	// Slab test: narrows the part T0 to T1 of the segment that lies inside the box on each axis.
	// Growing the box by Extent lets a swept box be tested as a line. With X inside from 0.4 to
	// 0.6 and Y from 0.7 to 0.9, T0 becomes 0.7 and T1 0.6, a miss.
	bool SegmentMissesBox(const FVector& Start, const FVector& End, const FBox& Box, const FVector& Extent)
	{
		FLOAT T0 = 0.f, T1 = 1.f;
		const FLOAT S[3] = {Start.X, Start.Y, Start.Z}, E[3] = {End.X, End.Y, End.Z};
		const FLOAT Lo[3] = {Box.Min.X - Extent.X, Box.Min.Y - Extent.Y, Box.Min.Z - Extent.Z};
		const FLOAT Hi[3] = {Box.Max.X + Extent.X, Box.Max.Y + Extent.Y, Box.Max.Z + Extent.Z};
		for (INT a = 0; a < 3; a++)
		{
			const FLOAT D = E[a] - S[a];
			// No movement on this axis, so there is nothing to divide by: the start must already
			// lie within the slab, its faces included.
			if (D == 0.f)
			{
				if (S[a] < Lo[a] || S[a] > Hi[a])
					return true;
				continue;
			}
			FLOAT A = (Lo[a] - S[a]) / D, B = (Hi[a] - S[a]) / D;
			// Moving towards lower values meets the high face first: from 100 to 0 through 40 to
			// 60 gives A = 0.6 and B = 0.4.
			if (A > B)
				std::swap(A, B);
			T0 = std::max(T0, A);
			T1 = std::min(T1, B);
			if (T1 < T0)
				return true;
		}
		return false;
	}

	const FVector RayExtent(0.f, 0.f, 0.f), BoxExtent(30.f, 30.f, 50.f);

	void RunOctree(benchmark::State& State, const FVector& Extent)
	{
		FScene& S = Scene((INT)State.range(0));
		INT Hits = 0;
		for (auto _ : State)
			for (const FQuery& Q : S.Queries)
			{
				// Results are allocated from the scene's stack, so they are counted before Pop
				// releases them; without it the stack would grow with each query.
				FMemMark Mark(S.Mem);
				for (FCheckResult* R = S.Octree->LineCheckActors(S.Mem, Q.End, Q.Start, Extent, TRACE_AllColliding, 0, nullptr); R;
					 R = R->Next)
					Hits++;
				Mark.Pop();
			}
		benchmark::DoNotOptimize(Hits);
	}

	void RunScan(benchmark::State& State, const FVector& Extent)
	{
		FScene& S = Scene((INT)State.range(0));
		// A zero extent is a ray, anything else a swept box, and each has its own blocking flag.
		// The scene's actors carry both.
		const DWORD Blocks = (Extent.X == 0.f && Extent.Y == 0.f && Extent.Z == 0.f) ? AActor::bBlockRayTraces : AActor::bBlockExtentTraces;
		INT Hits = 0;
		for (auto _ : State)
			for (const FQuery& Q : S.Queries)
				for (AActor* A : S.Actors)
				{
					if (!(A->ActorFlags4 & Blocks) || SegmentMissesBox(Q.Start, Q.End, A->OctreeBox, Extent))
						continue;
					FCheckResult Hit(0.f);
					// LineCheck returns 0 for a hit, hence the comparison.
					if (A->GetPrimitive(0)->LineCheck(Hit, A, Q.End, Q.Start, Extent, 0, TRACE_AllColliding) == 0)
						Hits++;
				}
		benchmark::DoNotOptimize(Hits);
	}

	void Octree_Ray(benchmark::State& State) { RunOctree(State, RayExtent); }
	void Scan_Ray(benchmark::State& State) { RunScan(State, RayExtent); }
	void Octree_Box(benchmark::State& State) { RunOctree(State, BoxExtent); }
	void Scan_Box(benchmark::State& State) { RunScan(State, BoxExtent); }
	// Both sides of a ratio need the same arguments, since Octree_Ray/500 is paired with
	// Scan_Ray/500 by name.
	BENCHMARK(Octree_Ray)->Arg(100)->Arg(500)->Arg(2000);
	BENCHMARK(Scan_Ray)->Arg(100)->Arg(500)->Arg(2000);
	BENCHMARK(Octree_Box)->Arg(100)->Arg(500)->Arg(2000);
	BENCHMARK(Scan_Box)->Arg(100)->Arg(500)->Arg(2000);
	BENCH_RATIO(Octree_Ray, Scan_Ray);
	BENCH_RATIO(Octree_Box, Scan_Box);
}
