// The unit AI's formation cache: BuildFormationNavPointCache with MinPoints
// 64 on a seeded 2,000-point route graph in one large room (the flood out
// of the destination, its frontier passes with the growing radius, a
// line check from each cached point to the destination), against a
// textbook breadth-first flood (std::queue, std::vector<bool>) over the
// same graph as arrays that visits the same points, in the same room,
// with the same line checks (one for each cache entry: the build caches a
// point the frontier reached from two sides twice).
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "devkit/bsp/BspRoom.h"
#include "devkit/bsp/MapWriter.h"
#include "devkit/route/RandomNavGraph.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "game/ai/units/UnitControllerAI.h"
#include "game/glue/GameClasses.h"
#include "game/squads/Unit.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <queue>
#include <vector>

namespace
{
	constexpr INT FORMATION_POINTS = 2000;
	constexpr INT FORMATION_MIN_POINTS = 64;

	struct FFormationScene
	{
		ULevel* Level = nullptr;
		FRandomNavGraph Graph;
		AUnit* Unit = nullptr;
		AUnitControllerAIInfantry* Controller = nullptr;
		INT Destination = 0;
		// The graph as arrays for the textbook flood: each record's
		// neighbours, and how many entries of the cache it has (the points
		// the flood visits, each line-checked as often: a point the
		// frontier reached from two sides is cached twice).
		std::vector<std::vector<INT>> Neighbours;
		std::vector<INT> Cached;
	};

	FFormationScene& FormationScene()
	{
		static FFormationScene* Scene = nullptr;
		if (Scene)
			return *Scene;
		StartBenchEngine();
		RegisterGameClass<AUnit>();
		RegisterGameClass<AUnitControllerAIInfantry>();
		Scene = new FFormationScene();
		FFormationScene& S = *Scene;
		UPackage* Map = UObject::CreatePackage(nullptr, "FormationCacheBench");
		FRandomNavGraphOptions Options;
		Options.Points = FORMATION_POINTS;
		Options.Seed = 117;
		const FLOAT Side = Options.Spacing * std::sqrt((FLOAT)FORMATION_POINTS);
		S.Level = MakeRoomsLevel(Map, {MakeBoxRoom(FVector(-64.f, -64.f, -64.f), FVector(Side + 64.f, Side + 64.f, 256.f), 1)});
		auto* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
		Info->Level = Info;
		Info->OwningLevel = S.Level;
		S.Level->Actors.AddItem(Info);
		S.Graph = FRandomNavGraph::Build(Map, Info, Options);

		S.Unit = (AUnit*)UObject::ConstructObject(AUnit::GetClassObject(), Map, FName("BenchUnit"), 0);
		S.Controller = (AUnitControllerAIInfantry*)UObject::ConstructObject(AUnitControllerAIInfantry::GetClassObject(), Map, FName("BenchUnitAI"), 0);
		S.Controller->Level = Info;
		S.Controller->OwningLevel = S.Level;
		S.Controller->Unit = S.Unit;
		S.Unit->UnitController = S.Controller;
		// A destination in the middle of the graph with a small radius: the
		// first flood takes a few points, the frontier passes the rest.
		S.Destination = FORMATION_POINTS / 2;
		S.Unit->Destination = S.Graph.Records[S.Destination];
		S.Unit->ThreatRadius = 400.f;

		const INT Count = (INT)S.Graph.Records.size();
		S.Neighbours.assign(Count, {});
		for (INT i = 0; i < Count; i++)
		{
			UActorLite* R = S.Graph.Records[i];
			for (INT j = 0; j < R->Paths.Num; j++)
			{
				const UReachSpec* Path = R->Paths[j];
				UActorLite* Other = Path->Start == R ? Path->End : Path->Start;
				S.Neighbours[i].push_back(S.Graph.IndexOf(Other));
			}
		}
		S.Controller->BuildFormationNavPointCache(FORMATION_MIN_POINTS);
		S.Cached.assign(Count, 0);
		for (INT i = 0; i < S.Controller->FormationNavPointCache.Num; i++)
			S.Cached[S.Graph.IndexOf(S.Controller->FormationNavPointCache[i].NavPoint)]++;
		return S;
	}

	void FormationCache_Build(benchmark::State& State)
	{
		FFormationScene& S = FormationScene();
		for (auto _ : State)
		{
			S.Controller->BuildFormationNavPointCache(FORMATION_MIN_POINTS);
			benchmark::DoNotOptimize(S.Controller->FormationNavPointCache.Num);
		}
		State.counters["entries"] = (double)S.Controller->FormationNavPointCache.Num;
	}
	BENCHMARK(FormationCache_Build);

	void FormationCache_TextbookFlood(benchmark::State& State)
	{
		FFormationScene& S = FormationScene();
		const FVector Target = S.Graph.Records[S.Destination]->Location;
		INT Points = 0;
		for (auto _ : State)
		{
			std::vector<bool> Seen(S.Neighbours.size(), false);
			std::queue<INT> Open;
			struct FFlooded
			{
				INT Point;
				FLOAT Distance;
				bool bClear;
			};
			std::vector<FFlooded> Out;
			Open.push(S.Destination);
			Seen[S.Destination] = true;
			while (!Open.empty())
			{
				const INT At = Open.front();
				Open.pop();
				const FVector From = S.Graph.Records[At]->Location;
				for (INT Times = At == S.Destination ? 1 : S.Cached[At]; Times > 0; Times--)
				{
					FCheckResult Hit;
					const bool bClear =
						At == S.Destination ||
						S.Level->LineCheckFirstHit(Hit, nullptr, From, Target, AUnitControllerAI::CacheTraceFlags, FVector(0.f, 0.f, 0.f));
					Out.push_back({At, (From - Target).Size(), bClear});
				}
				for (INT Next : S.Neighbours[At])
					if (!Seen[Next] && S.Cached[Next])
					{
						Seen[Next] = true;
						Open.push(Next);
					}
			}
			Points = (INT)Out.size();
			benchmark::DoNotOptimize(Out.data());
		}
		State.counters["entries"] = (double)Points;
	}
	BENCHMARK(FormationCache_TextbookFlood);
	BENCH_RATIO(FormationCache_Build, FormationCache_TextbookFlood);
}
