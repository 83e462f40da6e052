// The cover-aware route search: its A* against a textbook one on random
// graphs, its expansion limit (partial path, budget), the path's length
// limit, the cost functions and the route it gives the controller; in the
// two navigation rooms also the inventory search's pickup at the anchor.
#include "devkit/level/PathBuilder.h"
#include "engine/actor/Pickups.h"
#include "devkit/route/RandomNavGraph.h"
#include "engine/pawn/CoverRouteSearch.h"
#include "tests/engine/pawn/NavigationRooms.h"
#include "tests/engine/pawn/PawnMoveRoom.h"
#include "tests/engine/pawn/RouteWorld.h"

#include <cmath>
#include <functional>
#include <map>
#include <queue>
#include <random>
#include <vector>

namespace
{
	std::vector<UActorLite*> CoverPathNow()
	{
		return std::vector<UActorLite*>(CoverPath, CoverPath + CoverPathLength);
	}

	// Each step of the path follows an edge; the sum of their costs.
	FLOAT CoverPathCost(FCoverRouteCost EdgeCost, bool& Linked)
	{
		Linked = true;
		FLOAT Sum = 0.f;
		for (INT i = 0; i + 1 < CoverPathLength; i++)
		{
			Linked = Linked && FRouteRecord::Of(CoverPath[i]).GetReachSpecTo(CoverPath[i + 1]) != nullptr;
			Sum += EdgeCost(CoverPath[i], CoverPath[i + 1]);
		}
		return Sum;
	}

	// A textbook A* (std::priority_queue, closed records reopened) over
	// the records' edges with the same cost functions: the cost of the
	// cheapest path, or -1.
	double CoverTextbookAStar(UActorLite* Start, UActorLite* Goal, FCoverRouteCost Heuristic, FCoverRouteCost EdgeCost)
	{
		std::map<UActorLite*, double> Best;
		typedef std::pair<double, UActorLite*> FEntry;
		std::priority_queue<FEntry, std::vector<FEntry>, std::greater<FEntry>> Open;
		Best[Start] = 0.0;
		Open.push({Heuristic(Start, Goal), Start});
		while (!Open.empty())
		{
			const auto [F, At] = Open.top();
			Open.pop();
			const double G = Best[At];
			if (F > G + Heuristic(At, Goal) + 1e-3)
				continue;
			if (At == Goal)
				return G;
			for (INT i = 0; i < At->Paths.Num; i++)
			{
				UActorLite* Next = RouteEdgeOtherEnd(At->Paths[i], At);
				const double Cost = G + EdgeCost(At, Next);
				auto Known = Best.find(Next);
				if (Known == Best.end() || Cost < Known->second)
				{
					Best[Next] = Cost;
					Open.push({Cost + Heuristic(Next, Goal), Next});
				}
			}
		}
		return -1.0;
	}

	// Hand-set costs and estimates for the search: 1 and 0 unless set.
	std::map<std::pair<UActorLite*, UActorLite*>, FLOAT> CoverTableCosts;
	std::map<UActorLite*, FLOAT> CoverTableEstimates;
	FLOAT CoverTableCost(UActorLite* A, UActorLite* B)
	{
		const auto Found = CoverTableCosts.find({A, B});
		return Found == CoverTableCosts.end() ? 1.f : Found->second;
	}
	FLOAT CoverTableEstimate(UActorLite* A, UActorLite* Goal)
	{
		(void)Goal;
		const auto Found = CoverTableEstimates.find(A);
		return Found == CoverTableEstimates.end() ? 0.f : Found->second;
	}

	struct CoverRoutes : public RouteWorld
	{
		// A line of Count points 100 apart along X, each joined to the
		// next; with side points 50 off the line, each reached from its
		// line point.
		std::vector<ANavigationPoint*> Line;
		std::vector<ANavigationPoint*> Side;
		void BuildLine(INT Count, bool bSides)
		{
			for (INT i = 0; i < Count; i++)
			{
				Line.push_back(Point(Spot(100.f * i)));
				if (i > 0)
					Edge(Line[i - 1], Line[i], 100);
				if (bSides)
				{
					Side.push_back(Point(Spot(100.f * i, 50.f)));
					Edge(Line[i], Side[i], 50);
				}
			}
		}
	};
}

TEST_F(RouteWorld, CoverSearchAgreesWithATextbookAStarOnRandomGraphs)
{
	const struct
	{
		INT Points;
		uint32_t Seed;
	} Graphs[] = {{40, 3}, {150, 5}, {400, 9}};
	INT Reached = 0;
	INT GaveUp = 0;
	for (const auto& Shape : Graphs)
	{
		FRandomNavGraphOptions Options;
		Options.Points = Shape.Points;
		Options.Seed = Shape.Seed;
		FRandomNavGraph Graph = FRandomNavGraph::Build(Map, Info, Options);
		for (UActorLite* R : Graph.Records)
			FRouteRecord::Of(R).ClearForRouteSearch(0);
		std::mt19937 Pick(Shape.Seed);
		for (INT Pair = 0; Pair < 334; Pair++) // a thousand searches
		{
			UActorLite* From = Graph.Records[Pick() % Graph.Records.size()];
			UActorLite* To = Graph.Records[Pick() % Graph.Records.size()];
			Info->PathSearchBudget = 10.f;
			FCoverRouteStats Stats;
			const INT Found = FindCoverPath(Body, From, To, &NavPointDistance, &PlainEdgeCost, &Stats);
			const double Expected = CoverTextbookAStar(From, To, &NavPointDistance, &PlainEdgeCost);
			bool Linked = false;
			const FLOAT Cost = CoverPathCost(&PlainEdgeCost, Linked);
			EXPECT_TRUE(Linked) << Shape.Points << " " << Pair;
			if (Stats.bGaveUp)
			{
				GaveUp++;
				EXPECT_EQ(Found, 1);
				EXPECT_EQ(Info->PathSearchBudget, 7.f);
				EXPECT_TRUE(CoverPathLength == 0 || CoverPath[0] == From);
				continue;
			}
			if (Expected < 0.0)
			{
				EXPECT_EQ(Found, 0) << Shape.Points << " " << Pair;
				continue;
			}
			Reached++;
			ASSERT_EQ(Found, 1) << Shape.Points << " " << Pair;
			EXPECT_EQ(CoverPath[0], From);
			EXPECT_EQ(CoverPath[CoverPathLength - 1], To);
			EXPECT_NEAR(Cost, Expected, 1e-4 * Expected + 0.01) << Shape.Points << " " << Pair;
			EXPECT_FLOAT_EQ(Info->PathSearchBudget, 10.f - (FLOAT)Stats.Expansions * 0.027272727f);
			EXPECT_LE(Stats.Expansions, 110);
		}
	}
	EXPECT_GT(Reached, 750) << "most searches end within the limit";
	EXPECT_GT(GaveUp, 50) << "and some do not";
}

TEST_F(CoverRoutes, GivingUpTakesThePathTowardTheOpenRecordNearestTheGoal)
{
	// Along the line every score is the same and below the side points':
	// the 111th record taken gives up. The side point nearest the goal is
	// 111 records from the start: the path keeps its first 100.
	BuildLine(150, true);
	Info->PathSearchBudget = 5.f;
	FCoverRouteStats Stats;
	EXPECT_EQ(FindCoverPath(Body, Line[0], Line[149], &NavPointDistance, &PlainEdgeCost, &Stats), 1);
	EXPECT_TRUE(Stats.bGaveUp);
	EXPECT_TRUE(Stats.bPathTooLong);
	EXPECT_EQ(Stats.Expansions, 111);
	EXPECT_EQ(Info->PathSearchBudget, 2.f);
	ASSERT_EQ(CoverPathLength, 100);
	EXPECT_EQ(CoverPathNow(), std::vector<UActorLite*>(Line.begin(), Line.begin() + 100));
}

TEST_F(CoverRoutes, GivingUpWithNothingOpenGivesAnEmptyPath)
{
	BuildLine(150, false);
	Info->PathSearchBudget = 5.f;
	CoverPathLength = 7;
	EXPECT_EQ(FindCoverPath(Body, Line[0], Line[149], &NavPointDistance, &PlainEdgeCost), 1);
	EXPECT_EQ(CoverPathLength, 0);
	EXPECT_EQ(Info->PathSearchBudget, 2.f);
}

TEST_F(CoverRoutes, APathOfMoreThanAHundredRecordsIsRefused)
{
	BuildLine(101, false);
	const struct
	{
		INT Goal;
		INT Found;
	} Cases[] = {{99, 1}, {100, 0}};
	for (const auto& Case : Cases)
	{
		Info->PathSearchBudget = 0.f;
		FCoverRouteStats Stats;
		EXPECT_EQ(FindCoverPath(Body, Line[0], Line[Case.Goal], &NavPointDistance, &PlainEdgeCost, &Stats), Case.Found) << Case.Goal;
		EXPECT_FALSE(Stats.bGaveUp);
		if (Case.Found)
		{
			EXPECT_EQ(CoverPathLength, 100);
			EXPECT_EQ(CoverPath[99], Line[99]);
			EXPECT_FLOAT_EQ(Info->PathSearchBudget, -100.f * 0.027272727f);
		}
		else
		{
			EXPECT_EQ(Info->PathSearchBudget, 0.f) << "a refused path spends nothing";
		}
	}
}

TEST_F(RouteWorld, CoverSearchSkipsClosedBlockedAndClaimedRecords)
{
	ANavigationPoint* A = Point(Spot(0.f));
	ANavigationPoint* Goal = Point(Spot(1000.f));
	ANavigationPoint* Short = Point(Spot(500.f));
	ANavigationPoint* Long = Point(Spot(500.f, 800.f));
	Edge(A, Short, 500, 0x400);
	Edge(Short, Goal, 500);
	Edge(A, Long, 950);
	Edge(Long, Goal, 950);
	AAIController* Rival = Spawn<AAIController>("CoverRival");
	const struct
	{
		const char* Case;
		std::function<void()> Close;
		UActorLite* Via;
	} Cases[] = {
		{"open: the short way", [] {}, Short},
		{"blocked", [&] { Short->NavFlags |= ANavigationPoint::bBlocked; }, Long},
		{"another team's", [&] { Short->TeamOnly = 2; }, Long},
		{"claimed by another, over a guarded edge", [&] { Short->ClaimedBy = Rival; }, Long},
		{"claimed by the searcher", [&] { Short->ClaimedBy = Mind; }, Short},
		{"claimed by the searcher's pawn", [&] { Short->ClaimedBy = Body; }, Short},
	};
	for (const auto& Case : Cases)
	{
		Short->NavFlags &= ~ANavigationPoint::bBlocked;
		Short->TeamOnly = 0;
		Short->ClaimedBy = nullptr;
		Case.Close();
		ASSERT_EQ(FindCoverPath(Body, A, Goal, &NavPointDistance, &PlainEdgeCost), 1) << Case.Case;
		EXPECT_EQ(CoverPathNow(), (std::vector<UActorLite*>{A, Case.Via, Goal})) << Case.Case;
	}
}

TEST_F(RouteWorld, CoverEdgeCostsFollowTheEdgesCoverTowardTheThreat)
{
	ANavigationPoint* A = Point(Spot(0.f));
	ANavigationPoint* B = Point(Spot(1000.f));
	UReachSpec* E = Edge(A, B, 1000);
	ANavigationPoint* Apart = Point(Spot(0.f, 3000.f));
	// The threat due north of A (+Y: yaw 16384, sector 2).
	CoverThreatLocation = Spot(0.f, 2000.f);
	CoverThreatWeight = 0.5f;
	const BYTE Sector = 1 << 2;
	// Nearness of the edge: the threat is sqrt(500^2 + 2000^2) from its middle.
	const FLOAT Near = 5000.f / std::sqrt(500.f * 500.f + 2000.f * 2000.f);
	B->RouteCost = 7;
	const struct
	{
		const char* Case;
		INT Band;
		INT ReachFlags;
		FLOAT Exposure;
		FLOAT CoverOnly;
	} Cases[] = {
		{"full cover", 2, 0, 11.f * 0.5f, 0.5f * 1000.f},
		{"middle band", 1, 0, 0.5f * 3.f * 11.f, 0.5f * 3.f * 1000.f},
		{"low band", 0, 0, 0.5f * 5.f * 11.f, 0.5f * 5.f * 1000.f},
		{"none", -1, 0, 0.5f * 20.f * 11.f, 0.5f * 20.f * 1000.f},
		{"claim-guarded", 2, 0x800, 11.f * 60.f, 0.5f * 1000.f},
	};
	for (const auto& Case : Cases)
	{
		E->ReachSpecWord[0] = E->ReachSpecWord[1] = E->ReachSpecWord[2] = 0;
		if (Case.Band >= 0)
			E->ReachSpecWord[Case.Band] = Sector;
		E->ReachFlags = Case.ReachFlags;
		EXPECT_NEAR(ThreatEdgeCost(A, B), Case.Exposure + 5.f + Near + 7.f, 1e-3) << Case.Case;
		EXPECT_NEAR(CoverOnlyEdgeCost(A, B), Case.CoverOnly, 1e-3) << Case.Case;
	}
	EXPECT_EQ(ThreatEdgeCost(A, Apart), 1000.f) << "no edge";
	EXPECT_EQ(CoverOnlyEdgeCost(B, A), 1000.f) << "one-way edge seen from its end";
	EXPECT_EQ(DistanceSteps(99.f), 1);
	EXPECT_EQ(DistanceSteps(100.f), 2);
	EXPECT_EQ(DistanceSteps(9000.f), 50);
	// Threat nearness is held to 1..166.7.
	CoverThreatLocation = Spot(500.f);
	EXPECT_NEAR(ThreatNearness(A->Location, B->Location), 5000.f / 30.f, 1e-3);
	CoverThreatLocation = Spot(500.f, 90000.f);
	EXPECT_NEAR(ThreatNearness(A->Location, B->Location), 1.f, 1e-6);
	EXPECT_NEAR(ThreatHeuristic(A, B), 0.5f * 3.f * 11.f + 5.f + 0.5f, 1e-3);
	EXPECT_NEAR(ScaledDistanceHeuristic(A, B), 500.f, 1e-3);
}

TEST_F(RouteWorld, CoverRouteWeighsTheThreatAsTheLevelAsks)
{
	// Two ways from A to the goal: the straight one in the open, a longer
	// one in full cover from the threat.
	ANavigationPoint* A = Point(Spot(0.f));
	ANavigationPoint* Goal = Point(Spot(2000.f));
	ANavigationPoint* Open = Point(Spot(1000.f));
	ANavigationPoint* Covered = Point(Spot(1000.f, -600.f));
	for (UReachSpec* E : {Edge(A, Open, 1000), Edge(Open, Goal, 1000)})
		E->ReachSpecWord[2] = 0;
	for (UReachSpec* E : {Edge(A, Covered, 1170), Edge(Covered, Goal, 1170)})
		E->ReachSpecWord[2] = 0xff;
	const FVector Threat = Spot(1000.f, 3000.f);
	const struct
	{
		const char* Case;
		UBOOL bUseThreat;
		FLOAT Weight;
		bool bCoverOnly;
		UActorLite* Via;
		FLOAT UsedWeight;
	} Cases[] = {
		{"no threat: the short way", 0, 1.f, false, Open, -1.f},
		{"threat: the covered way", 1, 1.f, false, Covered, 1.f},
		{"a weight above 1 counts as 1", 1, 1.7f, true, Covered, 1.f},
		// Every edge then costs nothing: the first way gathered (the last
		// edge of A) is kept.
		{"a weight below 0 counts as 0", 1, -0.2f, true, Covered, 0.f},
	};
	for (const auto& Case : Cases)
	{
		StandOn(A);
		Mind->RouteTarget = nullptr;
		Info->LevelFlags = Case.bCoverOnly ? ALevelInfo::bCoverOnlyRouteCosts : 0;
		EXPECT_EQ(Body->FindCoverRouteToward(Goal->Location, nullptr, Case.bUseThreat, Threat, 0.f, Case.Weight), 1) << Case.Case;
		EXPECT_EQ(Mind->RouteTarget, Goal);
		EXPECT_EQ(Mind->RoutePath[0], Case.Via) << Case.Case;
		EXPECT_EQ(Mind->RoutePath[1], Goal) << Case.Case;
		EXPECT_EQ(Mind->RoutePath[2], nullptr);
		if (Case.UsedWeight >= 0.f)
		{
			EXPECT_EQ(CoverThreatWeight, Case.UsedWeight) << Case.Case;
		}
	}
}

TEST_F(RouteWorld, CoverRouteKeepsTheRouteThePawnIsOn)
{
	ANavigationPoint* A = Point(Spot(0.f));
	ANavigationPoint* B = Point(Spot(1000.f));
	ANavigationPoint* C = Point(Spot(2000.f));
	ANavigationPoint* D = Point(Spot(2000.f, 1000.f));
	Edge(A, B, 1000);
	Edge(B, C, 1000);
	Edge(C, D, 1000);
	StandOn(A);
	ASSERT_EQ(Body->FindCoverRouteToward(C->Location, nullptr, 0, Spot(0.f), 0.f, 0.f), 1);
	EXPECT_EQ(Mind->RoutePath[0], B);
	EXPECT_EQ(Mind->RoutePath[1], C);
	// At B, toward another goal: the route toward C goes on from B, no
	// search runs.
	StandOn(B);
	Info->PathSearchBudget = 4.f;
	EXPECT_EQ(Body->FindCoverRouteToward(D->Location, nullptr, 0, Spot(0.f), 0.f, 0.f), 1);
	EXPECT_EQ(Mind->RouteTarget, C);
	EXPECT_EQ(Mind->RoutePath[0], C);
	EXPECT_EQ(Mind->RoutePath[1], nullptr);
	EXPECT_EQ(Info->PathSearchBudget, 4.f);
	// At C: nothing left of that route, so a new search toward D.
	StandOn(C);
	EXPECT_EQ(Body->FindCoverRouteToward(D->Location, nullptr, 0, Spot(0.f), 0.f, 0.f), 1);
	EXPECT_EQ(Mind->RouteTarget, D);
	EXPECT_EQ(Mind->RoutePath[0], D);
	EXPECT_LT(Info->PathSearchBudget, 4.f);
}

TEST_F(RouteWorld, CoverRouteToTheAnchorItself)
{
	ANavigationPoint* A = Point(Spot(0.f));
	const struct
	{
		const char* Case;
		FVector Pawn;
		FVector Goal;
		UActorLite* First;
	} Cases[] = {
		{"at the anchor", Spot(0.f), Spot(300.f), nullptr},
		{"goal beyond the anchor in the pawn's direction", Spot(-100.f), Spot(-400.f), nullptr},
		{"goal across the anchor", Spot(-100.f), Spot(400.f), A},
	};
	for (const auto& Case : Cases)
	{
		Body->Anchor = A;
		Body->Location = Case.Pawn;
		Mind->RouteTarget = nullptr;
		Mind->RoutePath[0] = Body;
		EXPECT_EQ(Body->FindCoverRouteToward(Case.Goal, nullptr, 0, Spot(0.f), 0.f, 0.f), 1) << Case.Case;
		EXPECT_EQ(Mind->RoutePath[0], Case.First) << Case.Case;
	}
}

TEST_F(CoverRoutes, APathThroughAReopenedRecordSurvivesThePoolsReuse)
{
	// A is closed first (over the dear edge from S, its child Z opened),
	// then reached cheaper through B: its first closed record leaves the
	// closed list while Z still leads back through it. A run of cheap
	// records Q, each looking at a hundred open records W, then takes the
	// pool round many times before the search gives up toward Z.
	CoverTableCosts.clear();
	CoverTableEstimates.clear();
	ANavigationPoint* S = Point(Spot(0.f));
	ANavigationPoint* A = Point(Spot(100.f));
	ANavigationPoint* B = Point(Spot(0.f, 100.f));
	ANavigationPoint* Z = Point(Spot(200.f));
	ANavigationPoint* Goal = Point(Spot(9000.f));
	std::vector<UReachSpec*> ToW;
	for (INT i = 0; i < 100; i++)
	{
		ANavigationPoint* W = Point(Spot(-100.f, 10.f * i));
		ToW.push_back(Edge(S, W, 100));
		CoverTableEstimates[W] = 10000.f;
	}
	Edge(S, A, 100);
	Edge(S, B, 100);
	Edge(A, Z, 100);
	Edge(B, A, 100);
	CoverTableCosts[{S, A}] = 10.f;
	CoverTableCosts[{A, Z}] = 1000.f;
	CoverTableEstimates[A] = 5.f;
	CoverTableEstimates[B] = 50.f;
	CoverTableEstimates[Z] = 0.001f;
	UActorLite* Previous = B;
	for (INT i = 0; i < 110; i++)
	{
		ANavigationPoint* Q = Point(Spot(100.f * i, -300.f));
		Edge(Previous, Q, 100);
		if (Previous != B)
			CoverTableCosts[{Previous, Q}] = 0.f;
		for (UReachSpec* E : ToW)
			Q->Paths.AddItem(E);
		Previous = Q;
	}
	Info->PathSearchBudget = 0.f;
	FCoverRouteStats Stats;
	EXPECT_EQ(FindCoverPath(Body, S, Goal, &CoverTableEstimate, &CoverTableCost, &Stats), 1);
	EXPECT_TRUE(Stats.bGaveUp);
	EXPECT_EQ(Info->PathSearchBudget, -3.f);
	EXPECT_EQ(CoverPathNow(), (std::vector<UActorLite*>{S, A, Z}));
}

TEST_F(RouteWorld, CoverRouteFillsAnEmptyCorridor)
{
	ANavigationPoint* A = Point(Spot(0.f));
	ANavigationPoint* B = Point(Spot(1000.f));
	ANavigationPoint* C = Point(Spot(2000.f));
	ANavigationPoint* Near = Point(Spot(1000.f, 300.f));
	ANavigationPoint* Far = Point(Spot(1000.f, 900.f));
	Edge(A, B, 1000);
	Edge(B, C, 1000);
	Edge(B, Near, 300);
	Edge(B, Far, 900);
	StandOn(A);
	TArray<UActorLite*> Corridor;
	ASSERT_EQ(Body->FindCoverRouteToward(C->Location, &Corridor, 0, Spot(0.f), 500.f * 500.f, 0.f), 1);
	ASSERT_EQ(Corridor.Num, 4);
	EXPECT_EQ(Corridor[0], A);
	EXPECT_EQ(Corridor[1], B);
	EXPECT_EQ(Corridor[2], C);
	EXPECT_EQ(Corridor[3], Near);
}

namespace
{
	// The two navigation rooms with their graph built by path building.
	struct RoomRoutes : public PawnMoveRoom
	{
		std::vector<FBspRoom> Rooms() const override { return NavigationRooms::TwoRooms(true); }
	};
}

TEST_F(RoomRoutes, TheRouteSkipsAPointThePawnCanPassStraightOn)
{
	Info->TimeSeconds = 1.f;
	ANavigationPoint* A2 = NavigationRooms::PlaceNodeIn(Map, Level, Info, "CoverA2", 384.f, 256.f);
	ANavigationPoint* B1 = NavigationRooms::PlaceNodeIn(Map, Level, Info, "CoverB1", 768.f, 256.f);
	{
		FMapCheckRecorder Checks;
		LinkNavigationList(Level, Info);
		ASSERT_GT(BuildLevelPaths(Level, Info), 0);
	}
	const struct
	{
		const char* Case;
		FLOAT X;
		std::vector<UActorLite*> Route;
	} Cases[] = {
		// The leg A2-B1 runs through the doorway, 384 long.
		{"nearer the second point than 1.5 legs: straight on to it", 300.f, {B1}},
		{"farther: the first point kept", 150.f, {A2, B1}},
	};
	APhysicsTestPawn* P = PlaceWalker("CoverWalker", 300.f, 256.f);
	P->PawnFlags1 |= APawn::bCanWalk;
	AAIController* C = Drive(P);
	for (const auto& Case : Cases)
	{
		Level->TeleportActor(P, FVector(Case.X, 256.f, P->Location.Z), false, true, false);
		P->Anchor = A2;
		C->RouteTarget = nullptr;
		ASSERT_EQ(P->FindCoverRouteToward(B1->Location, nullptr, 0, FVector(0.f, 0.f, 0.f), 0.f, 0.f), 1) << Case.Case;
		std::vector<UActorLite*> Route;
		for (UActorLite* R : C->RoutePath)
			if (R)
				Route.push_back(R);
		EXPECT_EQ(Route, Case.Route) << Case.Case;
	}
}

TEST_F(RoomRoutes, APickupCachedAtTheAnchorWithinReachIsTheInventoryAnswer)
{
	Info->TimeSeconds = 1.f;
	ANavigationPoint* A2 = NavigationRooms::PlaceNodeIn(Map, Level, Info, "PickupA2", 384.f, 256.f);
	LinkNavigationList(Level, Info);
	APhysicsTestPawn* P = PlaceWalker("PickupWalker", 384.f, 256.f);
	P->PawnFlags1 |= APawn::bCanWalk;
	AAIController* C = Drive(P);
	P->Anchor = A2;
	auto* Here = (APickup*)UObject::ConstructObject(APickup::GetClassObject(), Map, FName("PickupNear"), 0);
	Settle(Here, FVector(300.f, 256.f, P->Location.Z), 0, 20.f, 20.f);
	A2->CachedPickup = Here;
	FLOAT MinWeight = 0.25f;
	EXPECT_EQ(C->FindBestInventoryPath(MinWeight), Here);
	EXPECT_EQ(MinWeight, 0.25f) << "no search ran";
	EXPECT_EQ(A2->CachedPickup, Here);
}
