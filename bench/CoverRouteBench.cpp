// The cover-aware A* (the node pool rebuilt, the open and closed lists, the
// path written) on seeded random route graphs of 500 and 2,000 records,
// with distance costs, against a textbook A* with a binary heap
// (std::priority_queue) over the same costs and heuristic, in two forms:
// over arrays made beforehand (each record's arcs with their costs, the
// records' places), and over the level's own objects as the cover search
// must read them (each record's edges from its edge objects, the far
// record's kind and flags, the cost functions called, the best costs in an
// std::unordered_map).
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "core/object/CoreStartup.h"
#include "devkit/route/RandomNavGraph.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/CoverRouteSearch.h"
#include "engine/pawn/Pawn.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
	constexpr INT COVER_PAIRS = 64;

	struct FCoverArc
	{
		INT To;
		FLOAT Cost;
	};

	struct FCoverScene
	{
		FRandomNavGraph Graph;
		APawn* Pawn = nullptr;
		// The same graph as plain arrays for the textbook search.
		std::vector<FVector> Places;
		std::vector<std::vector<FCoverArc>> Arcs;
		// Pairs the cover search reaches within its expansion limit.
		std::vector<std::pair<INT, INT>> Pairs;
	};

	FCoverScene& CoverScene(INT Points)
	{
		static std::map<INT, FCoverScene> Scenes;
		auto Found = Scenes.find(Points);
		if (Found != Scenes.end())
			return Found->second;
		StartBenchEngine();
		const std::string Name = "CoverBench" + std::to_string(Points);
		UPackage* Map = UObject::CreatePackage(nullptr, Name.c_str());
		auto* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
		Info->Level = Info;
		FCoverScene& S = Scenes[Points];
		FRandomNavGraphOptions Options;
		Options.Points = Points;
		Options.Seed = (uint32_t)Points + 17;
		S.Graph = FRandomNavGraph::Build(Map, Info, Options);
		S.Pawn = (APawn*)UObject::ConstructObject(APawn::GetClassObject(), Map, FName("CoverSeeker"), 0);
		S.Pawn->Level = Info;
		const INT Count = (INT)S.Graph.Records.size();
		S.Arcs.assign(Count, {});
		for (INT i = 0; i < Count; i++)
		{
			UActorLite* R = S.Graph.Records[i];
			FRouteRecord::Of(R).ClearForRouteSearch(0);
			S.Places.push_back(R->Location);
		}
		for (INT i = 0; i < Count; i++)
		{
			UActorLite* R = S.Graph.Records[i];
			for (INT j = 0; j < R->Paths.Num; j++)
			{
				UActorLite* To = RouteEdgeOtherEnd(R->Paths[j], R);
				S.Arcs[i].push_back({S.Graph.IndexOf(To), PlainEdgeCost(R, To)});
			}
		}
		std::mt19937 Random((uint32_t)Points);
		for (INT Tries = 0; (INT)S.Pairs.size() < COVER_PAIRS && Tries < 50 * COVER_PAIRS; Tries++)
		{
			const INT From = (INT)(Random() % (uint32_t)Count);
			const INT To = (INT)(Random() % (uint32_t)Count);
			FCoverRouteStats Stats;
			if (From != To && FindCoverPath(S.Pawn, S.Graph.Records[From], S.Graph.Records[To], &NavPointDistance, &PlainEdgeCost, &Stats) &&
				!Stats.bGaveUp)
				S.Pairs.push_back({From, To});
		}
		return S;
	}

	FLOAT TextbookAStar(const FCoverScene& S, INT From, INT To, std::vector<FLOAT>& Best)
	{
		Best.assign(S.Places.size(), -1.f);
		typedef std::pair<FLOAT, INT> FEntry;
		std::priority_queue<FEntry, std::vector<FEntry>, std::greater<FEntry>> Open;
		const FVector Goal = S.Places[To];
		Best[From] = 0.f;
		Open.push({(S.Places[From] - Goal).Size(), From});
		while (!Open.empty())
		{
			const auto [F, At] = Open.top();
			Open.pop();
			if (At == To)
				return Best[At];
			if (F > Best[At] + (S.Places[At] - Goal).Size())
				continue;
			for (const FCoverArc& A : S.Arcs[At])
			{
				const FLOAT G = Best[At] + A.Cost;
				if (Best[A.To] < 0.f || G < Best[A.To])
				{
					Best[A.To] = G;
					Open.push({G + (S.Places[A.To] - Goal).Size(), A.To});
				}
			}
		}
		return -1.f;
	}

	// The textbook A* over the level's records and edge objects.
	FLOAT AStarOnRecords(UActorLite* From, UActorLite* To, std::unordered_map<UActorLite*, FLOAT>& Best)
	{
		Best.clear();
		typedef std::pair<FLOAT, UActorLite*> FEntry;
		std::priority_queue<FEntry, std::vector<FEntry>, std::greater<FEntry>> Open;
		Best[From] = 0.f;
		Open.push({NavPointDistance(From, To), From});
		while (!Open.empty())
		{
			const auto [F, At] = Open.top();
			Open.pop();
			const FLOAT G = Best[At];
			if (At == To)
				return G;
			if (F > G + NavPointDistance(At, To))
				continue;
			for (INT i = 0; i < At->Paths.Num; i++)
			{
				UActorLite* Next = RouteEdgeOtherEnd(At->Paths[i], At);
				const FRouteRecord R = FRouteRecord::Of(Next);
				if (!R || R.IsBlocked() || R.TeamOnly() != 0)
					continue;
				const FLOAT Cost = G + PlainEdgeCost(At, Next);
				auto Known = Best.find(Next);
				if (Known == Best.end() || Cost < Known->second)
				{
					Best[Next] = Cost;
					Open.push({Cost + NavPointDistance(Next, To), Next});
				}
			}
		}
		return -1.f;
	}

	// Runs Find(scene, from, to) over the scene's pairs in turn, adding up
	// what it answers.
	template<class FFind> void RunCoverPairs(benchmark::State& State, INT Points, FFind Find)
	{
		FCoverScene& S = CoverScene(Points);
		size_t Next = 0;
		double Length = 0.0;
		for (auto _ : State)
		{
			const auto [From, To] = S.Pairs[Next++ % S.Pairs.size()];
			Length += (double)Find(S, From, To);
		}
		benchmark::DoNotOptimize(Length);
		State.counters["pairs"] = (double)S.Pairs.size();
	}

	void RunCoverSearch(benchmark::State& State, INT Points)
	{
		RunCoverPairs(State, Points, [](FCoverScene& S, INT From, INT To) {
			benchmark::DoNotOptimize(FindCoverPath(S.Pawn, S.Graph.Records[From], S.Graph.Records[To], &NavPointDistance, &PlainEdgeCost));
			return CoverPathLength;
		});
	}

	void RunTextbookAStar(benchmark::State& State, INT Points)
	{
		std::vector<FLOAT> Best;
		RunCoverPairs(State, Points, [&Best](FCoverScene& S, INT From, INT To) { return TextbookAStar(S, From, To, Best); });
	}

	void RunAStarOnRecords(benchmark::State& State, INT Points)
	{
		std::unordered_map<UActorLite*, FLOAT> Best;
		RunCoverPairs(State, Points,
			[&Best](FCoverScene& S, INT From, INT To) { return AStarOnRecords(S.Graph.Records[From], S.Graph.Records[To], Best); });
	}

	void CoverSearch500(benchmark::State& State) { RunCoverSearch(State, 500); }
	void CoverAStar500(benchmark::State& State) { RunTextbookAStar(State, 500); }
	void CoverSearch2000(benchmark::State& State) { RunCoverSearch(State, 2000); }
	void CoverAStar2000(benchmark::State& State) { RunTextbookAStar(State, 2000); }
	void CoverAStarOnRecords500(benchmark::State& State) { RunAStarOnRecords(State, 500); }
	void CoverAStarOnRecords2000(benchmark::State& State) { RunAStarOnRecords(State, 2000); }

	BENCHMARK(CoverSearch500);
	BENCHMARK(CoverAStar500);
	BENCHMARK(CoverSearch2000);
	BENCHMARK(CoverAStar2000);
	BENCHMARK(CoverAStarOnRecords500);
	BENCHMARK(CoverAStarOnRecords2000);
	BENCH_RATIO(CoverSearch500, CoverAStar500);
	BENCH_RATIO(CoverSearch2000, CoverAStar2000);
	BENCH_RATIO(CoverSearch500, CoverAStarOnRecords500);
	BENCH_RATIO(CoverSearch2000, CoverAStarOnRecords2000);
}
