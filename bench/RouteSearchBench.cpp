// The route search (anchor check, the reset of every record, the best-first
// search over the ordered list and the route written back) on seeded
// random route graphs of 500 and 2,000 records, against a textbook Dijkstra
// with a binary heap (std::priority_queue) over the same costs that stops
// at the goal, in two forms: over arrays made beforehand (the graph's arcs
// and costs side by side), and over the level's own objects as the search
// must read them (every record reset, each record's edges read from its
// edge objects with the pawn's fit, travel and landing checks, the weights
// kept in the records).
#include "bench/BenchEngine.h"
#include "bench/BenchRatio.h"
#include "core/object/CoreStartup.h"
#include "devkit/route/RandomNavGraph.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/actor/NavigationList.h"
#include "engine/pawn/RouteSearch.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
	constexpr INT PAIRS = 64;

	struct FRouteScene
	{
		FRandomNavGraph Graph;
		APawn* Pawn = nullptr;
		// Start and goal records of searches that end within the limits.
		std::vector<std::pair<INT, INT>> Pairs;
	};

	void StandOn(APawn* Pawn, UActorLite* Anchor)
	{
		Pawn->Location = Anchor->Location;
		Pawn->Anchor = Anchor;
	}

	FLOAT Search(APawn* Pawn, UActorLite* Goal)
	{
		return Pawn->FindRouteToward(Goal, Goal->Location, nullptr, 0, nullptr, 0, FVector(0.f, 0.f, 0.f), 0.f, 0.f);
	}

	FRouteScene& Scene(INT Points)
	{
		static std::map<INT, FRouteScene> Scenes;
		auto Found = Scenes.find(Points);
		if (Found != Scenes.end())
			return Found->second;
		StartBenchEngine();
		const std::string Name = "RouteBench" + std::to_string(Points);
		UPackage* Map = UObject::CreatePackage(nullptr, Name.c_str());
		auto* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
		Info->Level = Info;
		Info->TimeSeconds = 1.f;
		FRouteScene& S = Scenes[Points];
		FRandomNavGraphOptions Options;
		Options.Points = Points;
		Options.Seed = (uint32_t)Points;
		S.Graph = FRandomNavGraph::Build(Map, Info, Options);
		S.Pawn = (APawn*)UObject::ConstructObject(APawn::GetClassObject(), Map, FName("Seeker"), 0);
		auto* Mind = (AAIController*)UObject::ConstructObject(AAIController::GetClassObject(), Map, FName("SeekerMind"), 0);
		S.Pawn->Level = Info;
		S.Pawn->Controller = Mind;
		S.Pawn->CollisionRadius = 30.f;
		S.Pawn->CollisionHeight = 60.f;
		Mind->Pawn = S.Pawn;
		Mind->Level = Info;
		std::mt19937 Random((uint32_t)Points);
		for (INT Tries = 0; (INT)S.Pairs.size() < PAIRS && Tries < 20 * PAIRS; Tries++)
		{
			const INT From = (INT)(Random() % (uint32_t)Points);
			const INT To = (INT)(Random() % (uint32_t)Points);
			StandOn(S.Pawn, S.Graph.Records[From]);
			if (From != To && Search(S.Pawn, S.Graph.Records[To]) > 0.f)
				S.Pairs.push_back({From, To});
		}
		return S;
	}

	int64_t DijkstraTo(const FRandomNavGraph& G, INT From, INT To, std::vector<int64_t>& Best)
	{
		Best.assign(G.Records.size(), -1);
		typedef std::pair<int64_t, INT> FEntry;
		std::priority_queue<FEntry, std::vector<FEntry>, std::greater<FEntry>> Open;
		Best[From] = 0;
		Open.push({0, From});
		while (!Open.empty())
		{
			const auto [D, At] = Open.top();
			Open.pop();
			if (At == To)
				return D;
			if (D != Best[At])
				continue;
			for (const FRandomNavGraph::FArc& A : G.Arcs[At])
				if (Best[A.To] < 0 || D + A.Cost < Best[A.To])
				{
					Best[A.To] = D + A.Cost;
					Open.push({D + A.Cost, A.To});
				}
		}
		return -1;
	}

	// The textbook Dijkstra over the level's records and edge objects.
	int64_t DijkstraOnRecords(APawn* Pawn, UActorLite* From, UActorLite* To)
	{
		const FRouteRecordKinds Kinds;
		for (FNavigationListWalk It(Pawn->Level); It; ++It)
			if (const FRouteRecord R = Kinds.Of(*It))
				R.ClearForRouteSearch(0);
		const INT Radius = (INT)Pawn->CollisionRadius, Height = (INT)Pawn->CollisionHeight;
		const INT Landing = (INT)Pawn->MaxFallSpeed;
		const INT Untravelled = ~UReachSpec::R_TwoWay & ~Pawn->GetReachFlags();
		typedef std::pair<int64_t, UActorLite*> FEntry;
		std::priority_queue<FEntry, std::vector<FEntry>, std::greater<FEntry>> Open;
		Kinds.Of(From).PathWeight() = 0;
		Open.push({0, From});
		int64_t Found = -1;
		while (!Open.empty())
		{
			const auto [D, At] = Open.top();
			Open.pop();
			if (At == To)
			{
				Found = D;
				break;
			}
			if (D != Kinds.Of(At).PathWeight())
				continue;
			for (INT i = 0; i < At->Paths.Num; i++)
			{
				const UReachSpec* Edge = At->Paths[i];
				if (Radius > Edge->CollisionRadius || Height > Edge->CollisionHeight || (Edge->ReachFlags & Untravelled) ||
					(Landing < Edge->LandingSpeed && !IsSpecialRouteEdge(Edge)))
					continue;
				const FRouteRecord E = Kinds.Of(RouteEdgeOtherEnd(Edge, At));
				const int64_t Weight = D + Edge->Distance + E.NodeCost();
				if (Weight < E.PathWeight())
				{
					E.PathWeight() = (INT)Weight;
					E.PathParent() = At;
					Open.push({Weight, E.Object()});
				}
			}
		}
		return Found;
	}

	// Runs Find(scene, from, to) over the scene's pairs in turn, adding up
	// what it answers.
	template<class FFind> void RunPairs(benchmark::State& State, INT Points, FFind Find)
	{
		FRouteScene& S = Scene(Points);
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

	void RunSearch(benchmark::State& State, INT Points)
	{
		RunPairs(State, Points, [](FRouteScene& S, INT From, INT To) {
			StandOn(S.Pawn, S.Graph.Records[From]);
			benchmark::DoNotOptimize(Search(S.Pawn, S.Graph.Records[To]));
			return S.Pawn->Controller->RouteLength;
		});
	}

	void RunDijkstra(benchmark::State& State, INT Points)
	{
		std::vector<int64_t> Best;
		RunPairs(State, Points, [&Best](FRouteScene& S, INT From, INT To) { return DijkstraTo(S.Graph, From, To, Best); });
	}

	void RunDijkstraOnRecords(benchmark::State& State, INT Points)
	{
		RunPairs(State, Points,
			[](FRouteScene& S, INT From, INT To) { return DijkstraOnRecords(S.Pawn, S.Graph.Records[From], S.Graph.Records[To]); });
	}

	void RouteSearch500(benchmark::State& State) { RunSearch(State, 500); }
	void RouteDijkstra500(benchmark::State& State) { RunDijkstra(State, 500); }
	void RouteSearch2000(benchmark::State& State) { RunSearch(State, 2000); }
	void RouteDijkstra2000(benchmark::State& State) { RunDijkstra(State, 2000); }
	void RouteDijkstraOnRecords500(benchmark::State& State) { RunDijkstraOnRecords(State, 500); }
	void RouteDijkstraOnRecords2000(benchmark::State& State) { RunDijkstraOnRecords(State, 2000); }

	BENCHMARK(RouteSearch500);
	BENCHMARK(RouteDijkstra500);
	BENCHMARK(RouteSearch2000);
	BENCHMARK(RouteDijkstra2000);
	BENCHMARK(RouteDijkstraOnRecords500);
	BENCHMARK(RouteDijkstraOnRecords2000);
	BENCH_RATIO(RouteSearch500, RouteDijkstra500);
	BENCH_RATIO(RouteSearch2000, RouteDijkstra2000);
	BENCH_RATIO(RouteSearch500, RouteDijkstraOnRecords500);
	BENCH_RATIO(RouteSearch2000, RouteDijkstraOnRecords2000);
}
