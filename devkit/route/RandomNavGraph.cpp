/*
 * Builds a seeded random route graph as engine objects and, beside it, a plain arc table with the
 * same costs. Build scatters the records, links them into the navigation list, then joins each to
 * its nearest neighbours, entering every edge in both forms. ShortestFrom searches the arc table
 * alone, so its answers do not depend on the engine's own path data. The two forms must be changed
 * together, or the comparison loses its meaning.
 */
#include "devkit/route/RandomNavGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <queue>
#include <random>
#include <utility>

namespace
{
	FName UniqueName(const char* Kind, uint32_t Seed, INT Index)
	{
		char Text[64];
		std::snprintf(Text, sizeof(Text), "Rnd%s_%u_%d", Kind, (unsigned)Seed, Index);
		return FName(Text, FNAME_Add);
	}
}

FRandomNavGraph FRandomNavGraph::Build(UObject* Outer, ALevelInfo* Info, const FRandomNavGraphOptions& Options)
{
	FRandomNavGraph G;
	std::mt19937 Rng(Options.Seed);
	std::uniform_real_distribution<float> Unit(0.f, 1.f);
	// Gives each record Spacing squared of area on average: 50 points at 300 make a side of about
	// 2121.
	const FLOAT Side = Options.Spacing * std::sqrt((FLOAT)std::max(1, Options.Points));
	// Graphs of the same seed share names: a second build reuses (and
	// resets) the objects of the first.
	for (INT i = 0; i < Options.Points; i++)
	{
		// All random values come from one generator, so an added or removed draw shifts every
		// value after it and changes the graph a seed gives.
		const bool Lite = Unit(Rng) < Options.LiteShare;
		UActorLite* R;
		if (Lite)
		{
			auto* L = (UNavigationPointLite*)UObject::ConstructObject(UNavigationPointLite::GetClassObject(), Outer,
				UniqueName("Lite", Options.Seed, i), 0);
			L->LiteFlags |= UActorLite::bLiteRecord;
			L->DesignCost = (INT)(Unit(Rng) * (FLOAT)Options.MaxDesignCost);
			R = L;
		}
		else
		{
			auto* P = (ANavigationPoint*)UObject::ConstructObject(ANavigationPoint::GetClassObject(), Outer,
				UniqueName("Point", Options.Seed, i), 0);
			P->LiteFlags |= UActorLite::bActorRecord;
			P->DesignCost = (INT)(Unit(Rng) * (FLOAT)Options.MaxDesignCost);
			R = P;
		}
		R->Location = FVector(Unit(Rng) * Side, Unit(Rng) * Side, Unit(Rng) * 40.f);
		R->CollisionRadius = 40.f;
		R->CollisionHeight = 80.f;
		R->Paths.Empty();
		G.Records.push_back(R);
	}
	// The last record takes the old list head as its successor, so this must run before the head
	// is replaced below; otherwise the list would loop back to its own start.
	for (INT i = Options.Points - 1; i >= 0; i--)
	{
		G.Records[i]->NextNavPoint = i + 1 < Options.Points ? G.Records[i + 1] : (Info ? Info->NavigationPointList : nullptr);
	}
	if (Info && !G.Records.empty())
		Info->NavigationPointList = G.Records[0];

	G.Arcs.assign(Options.Points, {});
	auto DesignCostOf = [](UActorLite* R) {
		if (auto* L = Cast<UNavigationPointLite>(R))
			return L->DesignCost;
		return ((ANavigationPoint*)R)->DesignCost;
	};
	INT EdgeCount = 0;
	std::vector<std::pair<FLOAT, INT>> Near;
	for (INT i = 0; i < Options.Points; i++)
	{
		Near.clear();
		for (INT j = 0; j < Options.Points; j++)
			if (j != i)
				Near.push_back({(G.Records[i]->Location - G.Records[j]->Location).Size(), j});
		const INT Take = std::min<INT>(Options.Neighbours, (INT)Near.size());
		// Pairs compare by distance first and index second, so equally distant records are taken
		// in index order. Only the first Take entries end up sorted.
		std::partial_sort(Near.begin(), Near.begin() + Take, Near.end());
		for (INT n = 0; n < Take; n++)
		{
			const INT j = Near[n].second;
			auto* Edge = (UReachSpec*)UObject::ConstructObject(UReachSpec::GetClassObject(), Outer,
				UniqueName("Edge", Options.Seed, EdgeCount++), 0);
			Edge->Start = G.Records[i];
			Edge->End = G.Records[j];
			// Both parts are cut to whole numbers: a distance of 250.7 and a draw of 0.5 give 250
			// + 15 = 265.
			Edge->Distance = (INT)Near[n].first + (INT)(Unit(Rng) * 30.f);
			Edge->CollisionRadius = Options.EdgeRadius;
			Edge->CollisionHeight = Options.EdgeHeight;
			Edge->ReachFlags = 0;
			Edge->LandingSpeed = 0;
			Edge->ReachSpecFlags = 0;
			const bool TwoWay = Unit(Rng) < Options.TwoWayShare;
			G.Records[i]->Paths.AddItem(Edge);
			// An arc charges the DesignCost of the record it enters, so a two-way edge may cost
			// differently each way: with Distance 265 and ends of 10 and 50, it costs 315 toward
			// the second and 275 back.
			G.Arcs[i].push_back({j, (int64_t)Edge->Distance + DesignCostOf(G.Records[j])});
			if (TwoWay)
			{
				Edge->ReachFlags |= UReachSpec::R_TwoWay;
				// The same edge object joins the far record's Paths too, with Start and End
				// unchanged, so that list can hold more than Neighbours edges.
				G.Records[j]->Paths.AddItem(Edge);
				G.Arcs[j].push_back({i, (int64_t)Edge->Distance + DesignCostOf(G.Records[i])});
			}
			G.Edges.push_back(Edge);
		}
	}
	return G;
}

std::vector<int64_t> FRandomNavGraph::ShortestFrom(INT From) const
{
	std::vector<int64_t> Best(Records.size(), -1);
	typedef std::pair<int64_t, INT> FEntry;
	std::priority_queue<FEntry, std::vector<FEntry>, std::greater<FEntry>> Open;
	Best[From] = 0;
	Open.push({0, From});
	while (!Open.empty())
	{
		const auto [D, At] = Open.top();
		Open.pop();
		// Improved records are pushed again rather than updated in the queue; an entry that no
		// longer matches Best is outdated and is skipped.
		if (D != Best[At])
			continue;
		for (const FArc& A : Arcs[At])
		{
			const int64_t Through = D + A.Cost;
			if (Best[A.To] < 0 || Through < Best[A.To])
			{
				Best[A.To] = Through;
				Open.push({Through, A.To});
			}
		}
	}
	return Best;
}

INT FRandomNavGraph::IndexOf(const UActorLite* Record) const
{
	for (size_t i = 0; i < Records.size(); i++)
		if (Records[i] == Record)
			return (INT)i;
	return -1;
}
