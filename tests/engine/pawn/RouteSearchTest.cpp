// The route search: its candidate lists, its agreement with a textbook
// Dijkstra on random graphs, its limits (the give-up and the insertion
// guard), the anchor and target rules, edge pricing and the corridor.
#include "devkit/route/RandomNavGraph.h"
#include "tests/engine/pawn/RouteWorld.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace
{
	// The first records of the route as the controller holds it.
	std::vector<UActorLite*> RouteOf(AController* C)
	{
		std::vector<UActorLite*> R;
		// Null entries are skipped wherever they stand, so a hole in the middle of the route would
		// not show in the result.
		for (UActorLite* P : C->RoutePath)
			if (P)
				R.push_back(P);
		return R;
	}
}

TEST(NearbyNavList, KeepsTheNearest32InArrivalOrderAmongEquals)
{
	// Many equal distances and enough entries to use every scan start.
	std::mt19937 Rng(7);
	std::vector<std::pair<INT, INT>> Arrived;
	FNearbyNavList List;
	// The list only keeps the records: stand-ins do.
	std::vector<UActorLite*> Records;
	for (INT i = 0; i < 100; i++)
		Records.push_back(reinterpret_cast<UActorLite*>((uintptr_t)(0x1000 + 16 * i)));
	for (INT i = 0; i < 100; i++)
	{
		// A hundred entries share 60 possible distances, so ties are certain. The standard fixes
		// the output of mt19937 for a seed, and a plain modulus keeps the sequence the same with
		// each library, which a distribution object would not.
		const INT D = (INT)(Rng() % 60);
		Arrived.push_back({D, i});
		List.Insert(Records[i], D);
	}
	// The comparison looks at the distance alone, and the stable sort keeps equal distances in
	// arrival order. With std::sort the order among ties would be unspecified and the item check
	// below could fail for a correct list.
	std::stable_sort(Arrived.begin(), Arrived.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
	// A hundred went in and 32 stay: the count is capped, and farther entries fall off the end.
	ASSERT_EQ(List.Count, 32);
	for (INT i = 0; i < 32; i++)
	{
		EXPECT_EQ(List.Distances[i], Arrived[i].first) << i;
		EXPECT_EQ(List.Items[i], Records[Arrived[i].second]) << i;
	}
	EXPECT_EQ(List.PickFirst(0, 0), List.Items[0]);
	EXPECT_EQ(List.PickFirst(0, 1), nullptr) << "only if accepted";
}

// Runs the engine's search and a plain shortest-path reference over the same graphs, then walks
// the links the search left behind to confirm that the route itself has the cost it claims.
TEST_F(RouteWorld, RandomGraphsAgreeWithDijkstra)
{
	const struct
	{
		INT Points;
		uint32_t Seed;
	} Graphs[] = {{50, 1}, {50, 2}, {500, 3}, {500, 4}, {2000, 5}};
	// Counts the trials compared in full. Trials without a route or stopped by the guard are
	// skipped, so without this count the test could pass having compared nothing.
	INT Compared = 0;
	for (const auto& Case : Graphs)
	{
		FRandomNavGraphOptions Options;
		Options.Points = Case.Points;
		Options.Seed = Case.Seed;
		const FRandomNavGraph G = FRandomNavGraph::Build(Map, Info, Options);
		std::mt19937 Rng(Case.Seed);
		for (INT Trial = 0; Trial < 200; Trial++) // a thousand searches
		{
			const INT From = (INT)(Rng() % Case.Points);
			INT To = (INT)(Rng() % Case.Points);
			// Start and goal must differ. The next point is taken, wrapping round: from 49 of 50
			// the goal becomes 0.
			if (To == From)
				To = (To + 1) % Case.Points;
			// Holds the cheapest cost from the start to each point, negative where there is no
			// way.
			const std::vector<int64_t> Best = G.ShortestFrom(From);
			StandOn(G.Records[From]);
			FRouteSearchStats Stats;
			const FLOAT Found = SearchToward(G.Records[To], &Stats);
			SCOPED_TRACE(testing::Message() << Case.Points << " points, seed " << Case.Seed << ", " << From << " -> " << To);
			// Both reasons for failing share one branch, so a guard that tripped too often would
			// go unnoticed here. The count after the loops catches it.
			if (Best[To] < 0 || Stats.bInsertionGuard)
			{
				EXPECT_EQ(Found, 0.f) << "no route, or the insertion guard stopped the search";
				continue;
			}
			// Stops the test on failure, because without a route the walk below has no valid links
			// to follow.
			ASSERT_EQ(Found, 1.f);
			EXPECT_FALSE(Stats.bGaveUp);
			// The route's length leaves out what a shortcut at its start
			// saves; the goal's weight is the whole way.
			EXPECT_EQ(FRouteRecord::Of(G.Records[To]).PathWeight(), Best[To]);
			EXPECT_EQ(Mind->RouteTarget, G.Records[To]);
			// The route's links are edges of the graph and add up to its length.
			int64_t Sum = 0;
			INT Hops = 0;
			for (UActorLite* R = G.Records[From]; R != G.Records[To]; Hops++)
			{
				// A route without repeats has fewer links than the graph has points. Reaching that
				// number means the links run in a circle, and the walk would not end.
				ASSERT_LT(Hops, Case.Points);
				UActorLite* Next = FRouteRecord::Of(R).NextOpen();
				ASSERT_NE(Next, nullptr);
				// Two points may be joined by several edges, and the search is expected to use the
				// cheapest. With edges of 700 and 500 between them, 500 is counted; -1 means that
				// none has been found yet.
				int64_t Cheapest = -1;
				for (const auto& Arc : G.Arcs[G.IndexOf(R)])
					if (G.Records[Arc.To] == Next && (Cheapest < 0 || Arc.Cost < Cheapest))
						Cheapest = Arc.Cost;
				ASSERT_GE(Cheapest, 0) << "a route link without an edge";
				Sum += Cheapest;
				R = Next;
			}
			EXPECT_EQ(Sum, Best[To]);
			Compared++;
		}
	}
	// Of the 1000 searches, at least 801 must have been compared in full.
	EXPECT_GT(Compared, 800) << "most searches end within the limits";
}

TEST_F(RouteWorld, InsertionGuardEndsASearchWhoseWalkWouldPass501Records)
{
	// A star: the anchor's edges come in ascending cost, so each new leaf
	// walks past all the earlier ones; in descending cost each goes in
	// at the front.
	for (const bool Ascending : {true, false})
	{
		ANavigationPoint* Hub = Point(Spot(0.f));
		std::vector<ANavigationPoint*> Leaves;
		// The first leaf is leaf 0 and the most expensive is leaf 599, the goal of both passes, so
		// the search has to deal with the whole star before it can finish.
		for (INT i = 0; i < 600; i++)
			Leaves.push_back(Point(Spot(100.f + (FLOAT)i, 500.f)));
		// Leaf k costs 100 + k in both passes; what changes is the order in which the hub lists
		// its edges. Ascending, leaf i is inserted behind the i leaves before it, so the walks
		// would grow to 599 records, beyond the guard.
		for (INT i = 0; i < 600; i++)
			Edge(Hub, Leaves[Ascending ? i : 599 - i], 100 + (Ascending ? i : 599 - i));
		StandOn(Hub);
		FRouteSearchStats Stats;
		const FLOAT Found = SearchToward(Leaves[599], &Stats);
		EXPECT_EQ(Stats.bInsertionGuard, Ascending);
		EXPECT_EQ(Found, Ascending ? 0.f : 1.f);
		// Empties the level's point list, so that the second star is not searched together with
		// the points of the first.
		Info->NavigationPointList = nullptr;
	}
}

TEST_F(RouteWorld, GiveUpAfter252TakenRecordsOnceSomethingWeighs)
{
	// A chain taken in order: record i is the i+1st taken.
	std::vector<ANavigationPoint*> Chain;
	for (INT i = 0; i < 400; i++)
		Chain.push_back(Point(Spot(200.f * (FLOAT)i)));
	for (INT i = 0; i + 1 < 400; i++)
		Edge(Chain[i], Chain[i + 1], 200);
	// Static, so that the lambda can read it with an empty capture list, which is what lets a
	// lambda convert to a plain function pointer. It outlives each pass and has to be cleared per
	// case.
	static std::map<UActorLite*, FLOAT> Weights;
	auto Weigh = [](UActorLite* Candidate, APawn*, FLOAT) -> FLOAT {
		auto It = Weights.find(Candidate);
		return It == Weights.end() ? 0.f : It->second;
	};
	// With weights at records 10 and 300, the look at the 252nd finds the small one and stops;
	// record 300 would be the 301st. With a weight at 280 alone, that look finds nothing and the
	// next comes at 252 + 52 = 304. Record 310, the 311th, is past it. The full weight at record
	// 200, the 201st, gives a count of 200: the record that ends the search is not counted.
	const struct
	{
		const char* Case;
		std::vector<std::pair<INT, FLOAT>> Weighted;
		INT Best;
		INT Taken;
		bool GaveUp;
	} Cases[] = {
		{"an early small weight stops the search at the 252nd", {{10, 0.1f}, {300, 0.9f}}, 10, 252, true},
		{"nothing weighs by then: looked at again 52 later", {{280, 0.9f}}, 280, 304, true},
		{"a better weight after that look is never met", {{280, 0.5f}, {310, 0.9f}}, 280, 304, true},
		{"a full weight ends it at once", {{10, 0.1f}, {200, 1.f}}, 200, 200, false},
		{"nothing weighs at all: the list runs out", {}, -1, 400, false},
	};
	for (const auto& Case : Cases)
	{
		Weights.clear();
		for (const auto& [Index, W] : Case.Weighted)
			Weights[Chain[Index]] = W;
		// The search is called directly here, so the test does the preparation itself: it wipes
		// what the previous case left on the points.
		for (ANavigationPoint* P : Chain)
			P->ClearForRouteSearch(0);
		// Has to follow the loop, which covers the first record too. The start needs weight 0 for
		// the costs along the chain to build on.
		Chain[0]->SearchWeight = 0;
		FLOAT BestWeight = 0.f;
		FRouteSearchStats Stats;
		UActorLite* Best = Body->SearchNavGraph(Weigh, Chain[0], Body->GetReachFlags(), BestWeight, 0, 0, Spot(0.f), &Stats);
		EXPECT_EQ(Best, Case.Best < 0 ? nullptr : Chain[Case.Best]) << Case.Case;
		EXPECT_EQ(Stats.Taken, Case.Taken) << Case.Case;
		EXPECT_EQ(Stats.bGaveUp, Case.GaveUp) << Case.Case;
	}
}

TEST_F(RouteWorld, TargetThatIsTheAnchor)
{
	ANavigationPoint* Here = Point(Spot(0.f));
	ANavigationPoint* Far = Point(Spot(3000.f));
	Edge(Here, Far, 3000);

	// Standing on the point nearest the goal location: nothing to search.
	Body->Location = Spot(0.f);
	// A marker: Far would not be an answer here, so finding it still in place shows that the route
	// was not touched.
	Mind->RoutePath[0] = Far;
	EXPECT_EQ(Body->FindRouteToward(nullptr, Spot(50.f), nullptr, 0, nullptr, 0, Spot(0.f), 0.f, 0.f), 0.f);
	EXPECT_EQ(Mind->RoutePath[0], Far) << "the route is left alone";
	EXPECT_EQ(Body->Anchor, Here);

	// Near the anchor: a goal beyond it is taken straight (no goal actor,
	// so no first point), one on the other side goes by the anchor.
	const struct
	{
		// The pawn stands at 200, the anchor at 0. For the goal at 600 the anchor lies behind and
		// would be a detour, so no first point is set. For -400 it lies on the way. The results
		// are the straight distances, 400 and 600.
		FLOAT GoalX;
		UActorLite* First;
	} Cases[] = {{600.f, nullptr}, {-400.f, Here}};
	for (const auto& Case : Cases)
	{
		Body->Location = Spot(200.f);
		Mind->RoutePath[0] = Far;
		// A marker value, so that the zero expected afterwards must have been written by the call.
		Mind->RouteLength = 7.f;
		const FLOAT Result = Body->FindRouteToward(nullptr, Spot(Case.GoalX), nullptr, 0, nullptr, 0, Spot(0.f), 0.f, 0.f);
		EXPECT_NEAR(Result, std::fabs(Case.GoalX - 200.f), 0.01f) << Case.GoalX;
		EXPECT_EQ(Mind->RoutePath[0], Case.First) << Case.GoalX;
		EXPECT_EQ(Mind->RouteLength, 0.f);
	}
}

// B is the one way from A to C. A goal of C therefore tests passing through B, and a goal of B
// tests entering it.
TEST_F(RouteWorld, TeamOnlyAndBlockedPoints)
{
	ANavigationPoint* A = Point(Spot(0.f));
	ANavigationPoint* B = Point(Spot(500.f));
	UNavigationPointLite* C = Lite(Spot(1000.f));
	Edge(A, B, 500);
	Edge(B, C, 500);
	const struct
	{
		const char* Case;
		BYTE PawnTeam, TeamOnly;
		bool Blocked;
		UActorLite* Goal;
		bool Found;
	} Cases[] = {
		{"open point", 1, 0, false, C, true},
		{"another team's point is not passed", 1, 2, false, C, false},
		{"a pawn of team 3 counts as team 0", 3, 2, false, C, false},
		{"the team's own point", 2, 2, false, C, true},
		{"a blocked point is still reached", 0, 0, true, B, true},
		{"but never left", 0, 0, true, C, false},
	};
	for (const auto& Case : Cases)
	{
		Body->PawnTeam = Case.PawnTeam;
		B->TeamOnly = Case.TeamOnly;
		// Assigns the whole flag word, so a block set by one case does not carry over into the
		// next.
		B->NavFlags = Case.Blocked ? ANavigationPoint::bBlocked : 0;
		StandOn(A);
		EXPECT_EQ(SearchToward(Case.Goal), Case.Found ? 1.f : 0.f) << Case.Case;
		if (Case.Found)
		{
			EXPECT_EQ(Mind->RouteTarget, Case.Goal) << Case.Case;
		}
	}
}

// One edge is repriced for each case and the cost read from its end point. The cases cover the sum
// of length and point cost, crouching, claims, and both ends of the number range.
TEST_F(RouteWorld, EdgePrices)
{
	ANavigationPoint* A = Point(Spot(0.f));
	ANavigationPoint* B = Point(Spot(100.f));
	UReachSpec* AB = Edge(A, B, 100);
	AAIController* Rival = Spawn<AAIController>("Rival");
	APawn* RivalBody = Spawn<APawn>("RivalBody");
	// The pawn crouches along edges lower than its class stands.
	APawn* Defaults = (APawn*)Body->GetClass()->GetDefaultObject();
	// The height compared with the edge is the class default, not the pawn's own. Body is 60 high
	// and would pass under 80 upright; with the default at 100 the edge counts as low.
	const FLOAT StandingHeight = Defaults->CollisionHeight;
	Defaults->CollisionHeight = 100.f;
	const INT Low = 80;
	// Claimed and claim-guarded edges cost 10 x 100 = 1000, without the point's 5. A length of
	// INT_MAX - 2 plus 5 passes the int range by 3 and makes the edge impassable instead of
	// wrapping to a negative cost. 100 - 500 is -400, raised to 0.
	const struct
	{
		const char* Case;
		INT Distance, Height, Flags, DesignCost;
		FLOAT CrouchFraction;
		UObject* Claim;
		INT Weight; // -1: not reached
	} Cases[] = {
		{"distance and the end's cost", 100, 1000, 0, 5, 0.5f, nullptr, 105},
		{"lower than the pawn class stands: crouched", 100, Low, 0, 5, 0.5f, nullptr, 225},
		{"no crouched speed: not passable", 100, Low, 0, 5, 0.f, nullptr, -1},
		{"a negative crouched speed neither", 100, Low, 0, 5, -1.f, nullptr, -1},
		{"claim-guarded: ten times its length", 100, 1000, 0x400, 5, 0.5f, nullptr, 1000},
		{"claimed by the searcher itself", 100, 1000, 0x800, 5, 0.5f, nullptr /* Mind below */, 1000},
		{"claimed by the searcher's pawn", 100, 1000, 0x800, 5, 0.5f, Body, 1000},
		{"claimed by another controller", 100, 1000, 0x800, 5, 0.5f, Rival, -1},
		{"claimed by another controller's pawn", 100, 1000, 0x800, 5, 0.5f, RivalBody, -1},
		{"a length whose tenfold passes the int range", INT_MAX, 1000, 0x400, 5, 0.5f, nullptr, -1},
		{"a length near the int range", INT_MAX - 2, 1000, 0, 5, 0.5f, nullptr, -1},
		{"a cost below the length: free", 100, 1000, 0, -500, 0.5f, nullptr, 0},
	};
	for (const auto& Case : Cases)
	{
		AB->Distance = Case.Distance;
		AB->CollisionHeight = Case.Height;
		AB->ReachFlags = Case.Flags;
		B->DesignCost = Case.DesignCost;
		// A claim case that lists no owner gets Mind, which makes the searcher itself the
		// claimant. The guarded case has another flag and stays unclaimed.
		B->ClaimedBy = Case.Claim ? Case.Claim : (Case.Flags == 0x800 ? (UObject*)Mind : nullptr);
		Body->CrouchedSpeedFraction = Case.CrouchFraction;
		StandOn(A);
		const FLOAT Found = SearchToward(B);
		EXPECT_EQ(Found, Case.Weight >= 0 ? 1.f : 0.f) << Case.Case;
		if (Case.Weight >= 0)
		{
			EXPECT_EQ(B->SearchWeight, Case.Weight) << Case.Case;
		}
	}
	// The default object is shared by all pawns of the class, so the changed height must not
	// outlast this test.
	Defaults->CollisionHeight = StandingHeight;
}

// With cover asked for, an edge's price comes from its three mask bytes and not from its length:
// 800 units cost as little as 1. The threat's sector picks the bit to test.
TEST_F(RouteWorld, CoverPricesEdgesByExposureAndStartsAtZero)
{
	ANavigationPoint* A = Point(Spot(0.f));
	ANavigationPoint* B = Point(Spot(800.f));
	UReachSpec* AB = Edge(A, B, 800);
	// The threat due east of A: sector 0.
	const struct
	{
		BYTE Masks[3];
		INT Cost;
	} Cases[] = {{{0, 0, 1}, 1}, {{0, 1, 0}, 20}, {{1, 0, 0}, 50}, {{0, 0, 2}, 100}, {{1, 1, 1}, 1}};
	for (const auto& Case : Cases)
	{
		for (INT b = 0; b < 3; b++)
			AB->ReachSpecWord[b] = Case.Masks[b];
		// Cleared so that the search has to find the anchor itself: A is 100 away and B 700.
		Body->Anchor = nullptr;
		Body->Location = Spot(100.f, 0.f);
		// Called directly because SearchToward passes 0 for the cover argument and the origin as
		// the threat's place.
		const FLOAT Found = Body->FindRouteToward(B, B->Location, nullptr, 0, nullptr, 1, Spot(5000.f), 0.f, 0.f);
		EXPECT_EQ(Found, 1.f);
		EXPECT_EQ(A->SearchWeight, 0) << "the anchor starts at 0 although the pawn stands off it";
		EXPECT_EQ(B->SearchWeight, Case.Cost);
	}
}

TEST_F(RouteWorld, CorridorSteersOrIsFilled)
{
	// Two ways from A to D: over B (short) and over C (long).
	ANavigationPoint* A = Point(Spot(0.f));
	ANavigationPoint* B = Point(Spot(500.f, 300.f));
	ANavigationPoint* C = Point(Spot(500.f, -900.f));
	ANavigationPoint* D = Point(Spot(1000.f));
	ANavigationPoint* Aside = Point(Spot(500.f, 600.f));
	Edge(A, B, 600);
	Edge(B, D, 600);
	Edge(A, C, 1100);
	Edge(C, D, 1100);
	Edge(B, Aside, 300);

	TArray<UActorLite*> Given;
	Given.AddItem(A);
	Given.AddItem(C);
	Given.AddItem(D);
	StandOn(A);
	// Over B the way costs 1200 and over C 2200, so taking C shows that the corridor restricts the
	// search and is more than a hint.
	EXPECT_EQ(Body->FindRouteToward(D, D->Location, nullptr, 0, &Given, 0, Spot(0.f), 0.f, 0.f), 1.f);
	EXPECT_EQ(Given.Num, 3) << "a given corridor is not filled";
	EXPECT_EQ(C->NextOnRoute, D) << "the corridor's way is taken";

	TArray<UActorLite*> Empty;
	StandOn(A);
	// The radius is passed squared. Aside is 300 from B, and 90000 is below 160000, so it joins; C
	// is over 1000 from each route point and stays out. The route's own points come first,
	// neighbours after them.
	EXPECT_EQ(Body->FindRouteToward(D, D->Location, nullptr, 0, &Empty, 0, Spot(0.f), 0.f, 400.f * 400.f), 1.f);
	ASSERT_EQ(Empty.Num, 4);
	EXPECT_EQ(Empty[0], A);
	EXPECT_EQ(Empty[1], B);
	EXPECT_EQ(Empty[2], D);
	EXPECT_EQ(Empty[3], Aside) << "a neighbour within the corridor radius of the route";
}

// At 4000 away the goal is no anchor for the pawn, and it is the sole point at first. The failure
// is stored with the level's time, and a search at that same time is refused before it looks for
// an anchor.
TEST_F(RouteWorld, NoAnchorFailsForTheRestOfTheFrame)
{
	ANavigationPoint* Goal = Point(Spot(4000.f));
	Body->Location = Spot(0.f);
	EXPECT_EQ(SearchToward(Goal), 0.f);
	EXPECT_EQ(Body->LastRouteFailTime, Info->TimeSeconds);
	// Within reach of the pawn and joined to the goal, so from here on a real search would
	// succeed. The next failure can come from the stored time alone.
	ANavigationPoint* Near = Point(Spot(100.f));
	Edge(Near, Goal, 3900);
	EXPECT_EQ(SearchToward(Goal), 0.f) << "the same frame: no second try";
	Info->TimeSeconds += 0.1f;
	EXPECT_EQ(SearchToward(Goal), 1.f);
	EXPECT_EQ(Body->Anchor, Near);
}

TEST_F(RouteWorld, NegativeCostsLoopNoParents)
{
	// Two-way edges around a triangle whose points pay the searcher:
	// every edge would cost less than nothing.
	ANavigationPoint* A = Point(Spot(0.f));
	ANavigationPoint* B = Point(Spot(300.f));
	UNavigationPointLite* C = Lite(Spot(150.f, 300.f));
	ANavigationPoint* Goal = Point(Spot(600.f));
	Edge(A, B, 300, UReachSpec::R_TwoWay);
	Edge(B, C, 300, UReachSpec::R_TwoWay);
	Edge(C, A, 300, UReachSpec::R_TwoWay);
	Edge(B, Goal, 300);
	// Each edge would cost 300 - 1000 = -700 and is raised to 0. Going round the triangle then
	// never lowers a weight, so no point takes a new parent and the links cannot close into a
	// loop.
	for (ANavigationPoint* P : {A, B, Goal})
		P->DesignCost = -1000;
	C->DesignCost = -1000;
	StandOn(A);
	FRouteSearchStats Stats;
	EXPECT_EQ(SearchToward(Goal, &Stats), 1.f);
	EXPECT_FALSE(Stats.bRunaway);
	EXPECT_EQ(Mind->RouteLength, 0.f);
	// The anchor A, where the pawn already stands, is not part of the stored route, which begins
	// with the first point to walk to.
	EXPECT_EQ(Mind->RoutePath[0], B);
	EXPECT_EQ(Mind->RoutePath[1], Goal);
	EXPECT_EQ(Mind->RoutePath[2], nullptr);
}

// C can be approached straight from A, at about 361 units, while the route over B costs 1100. The
// route found is the same in both cases; what differs is whether B is dropped from its front.
TEST_F(RouteWorld, FirstRoutePointSkippedOnlyForAWatchedPawn)
{
	ANavigationPoint* A = Point(Spot(0.f));
	ANavigationPoint* B = Point(Spot(600.f));
	ANavigationPoint* C = Point(Spot(200.f, 300.f));
	Edge(A, B, 600);
	Edge(B, C, 500);
	const struct
	{
		const char* Case;
		FLOAT DrawnAgo;
		UActorLite* First;
	} Cases[] = {
		{"not drawn lately: the route keeps its first point", 100.f, B},
		{"drawn a second ago: straight to the second point", 1.f, C},
	};
	for (const auto& Case : Cases)
	{
		Body->LastRenderedTime = Info->TimeSeconds - Case.DrawnAgo;
		StandOn(A);
		EXPECT_EQ(SearchToward(C), 1.f) << Case.Case;
		EXPECT_EQ(Mind->RoutePath[0], Case.First) << Case.Case;
		// 100 is the radius that Edge gives its specs, here for the edge that leaves B. When C is
		// the first point the route ends there, no edge follows and the radius is 0.
		EXPECT_EQ(Body->NextPathRadius, Case.First == B ? 100 : 0) << Case.Case;
	}
}

TEST_F(RouteWorld, DetourThroughANeighbourTheScriptsAccept)
{
	// A neighbour of the anchor that weighs itself as a detour, and a mind
	// that allows it.
	UClass* Inviting = MakeScriptClass(Map, "InvitingPoint", ANavigationPoint::GetClassObject());
	// Parameters are added before LinkFunction, the code is installed after it, and the class is
	// finished last. Objects of the class are made after that.
	UFunction* Weigh = MakeFunction(Inviting, "DetourWeight", FF_Event);
	AddParm<UObjectProperty>(Weigh, "Other")->ObjectClass = APawn::GetClassObject();
	AddParm<UFloatProperty>(Weigh, "PathWeight");
	AddParm<UFloatProperty>(Weigh, "ReturnValue", PF_ReturnParm);
	LinkFunction(Weigh);
	FScriptAssembler WeighCode;
	WeighCode.Return().FloatConst(1.f);
	WeighCode.Byte(0x53);
	WeighCode.InstallInto(Weigh);
	FinishScriptClass(Inviting);
	UClass* Allowing = MakeScriptClass(Map, "AllowingMind", AAIController::GetClassObject());
	UFunction* Allow = MakeFunction(Allowing, "AllowDetourTo", FF_Event);
	AddParm<UObjectProperty>(Allow, "N")->ObjectClass = UObject::GetClassObject();
	AddParm<UBoolProperty>(Allow, "ReturnValue", PF_ReturnParm);
	LinkFunction(Allow);
	FScriptAssembler AllowCode;
	AllowCode.Return().Byte(Tok::True);
	AllowCode.Byte(0x53);
	AllowCode.InstallInto(Allow);
	FinishScriptClass(Allowing);
	auto* Willing = (AAIController*)SpawnOf(Allowing, "Willing");

	ANavigationPoint* A = Point(Spot(0.f));
	ANavigationPoint* B = Point(Spot(600.f));
	ANavigationPoint* Goal = Point(Spot(1200.f));
	// N is joined to A alone, by an edge that works both ways. A walker who takes the detour must
	// come back through A.
	ANavigationPoint* N = Point(Spot(0.f, 300.f), Inviting);
	Edge(A, B, 600);
	Edge(B, Goal, 600);
	Edge(A, N, 300, UReachSpec::R_TwoWay);
	const struct
	{
		const char* Case;
		AAIController* Mind;
		UBOOL bAllowDetour;
		// In the first route B follows N directly although no edge joins them: the way back
		// through A is left out of the stored route.
		std::vector<UActorLite*> Route;
	} Cases[] = {
		{"allowed", Willing, 1, {N, B, Goal}},
		{"not asked for", Willing, 0, {B, Goal}},
		{"a mind without the event refuses", Mind, 1, {B, Goal}},
	};
	for (const auto& Case : Cases)
	{
		// The search writes its route into the controller that possesses the pawn, so each case
		// hands Body over before searching and reads the result from that same controller.
		Case.Mind->Possess(Body);
		StandOn(A);
		EXPECT_EQ(Body->FindRouteToward(Goal, Goal->Location, nullptr, Case.bAllowDetour, nullptr, 0, Spot(0.f), 0.f, 0.f), 1.f);
		EXPECT_EQ(RouteOf(Case.Mind), Case.Route) << Case.Case;
	}
}
