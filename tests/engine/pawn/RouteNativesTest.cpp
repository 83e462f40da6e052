// The controller's route natives, the pickups' registration on the route
// graph and the steering around actors in the way.
#include "engine/actor/Pickups.h"
#include "tests/engine/pawn/RouteWorld.h"

#include <cmath>
#include <cstdint>

namespace
{
	// The number is what ties a binding made in SetUp to the call a test assembles, so the value
	// passed to Code.Native must be one of those bound below.
	constexpr INT NATIVE_FindPathToward = 3411;
	constexpr INT NATIVE_FindPathTowardNearest = 3412;
	constexpr INT NATIVE_FindRandomDest = 3413;
	constexpr INT NATIVE_actorReachable = 3414;
	constexpr INT NATIVE_AddToNavigation = 3415;
	constexpr INT NATIVE_RemoveFromNavigation = 3416;
	constexpr INT NATIVE_PickWallAdjust = 3417;

	// Binds the natives on top of the shared route world and runs them through assembled script
	// code. The controller natives execute with Mind as their object; the pickup natives execute
	// on the pickup itself, through a helper of that test.
	struct RouteNatives : public RouteWorld
	{
		void SetUp() override
		{
			RouteWorld::SetUp();
			const std::pair<INT, const TCHAR*> Natives[] = {
				{NATIVE_FindPathToward, "intAControllerexecFindPathToward"},
				{NATIVE_FindPathTowardNearest, "intAControllerexecFindPathTowardNearest"},
				{NATIVE_FindRandomDest, "intAControllerexecFindRandomDest"},
				{NATIVE_actorReachable, "intAControllerexecactorReachable"},
				{NATIVE_AddToNavigation, "intAPickupexecAddToNavigation"},
				{NATIVE_RemoveFromNavigation, "intAPickupexecRemoveFromNavigation"},
				{NATIVE_PickWallAdjust, "intAControllerexecPickWallAdjust"},
			};
			for (const auto& [Number, Name] : Natives)
				ASSERT_TRUE(BindEngineNative(Number, Name)) << Name;
		}
		// Runs a native with an object operand (and a false flag when
		// bFlag) and answers its object or bool result.
		UObject* RunWithObject(INT Number, UObject* Operand, bool bFlag)
		{
			FScriptAssembler Code;
			Code.Native(Number).ObjectConst(Operand);
			// The route natives take a flag after the object, actorReachable takes the object
			// alone. The operands have to match what the native reads before EndParms.
			if (bFlag)
				Code.IntConst(0);
			Code.EndParms();
			// Starts null because a bool result may fill just part of the pointer. The caller
			// tests the whole pointer against zero, so bytes that are not written must already be
			// zero.
			UObject* Result = nullptr;
			RunScriptStatements(Mind, Map, Code, 1, &Result, sizeof(Result));
			return Result;
		}
	};
}

// On the chain A, B, C the native returns the next step, B, while the controller keeps the end of
// the route, C, as RouteTarget. B is not skipped because the fixture's pawn counts as not drawn
// lately.
TEST_F(RouteNatives, FindPathTowardAnswersTheNextPointOfTheRoute)
{
	ANavigationPoint* A = Point(Spot(0.f));
	ANavigationPoint* B = Point(Spot(600.f));
	ANavigationPoint* C = Point(Spot(1200.f));
	Edge(A, B, 600);
	Edge(B, C, 600);
	StandOn(A);
	EXPECT_EQ(RunWithObject(NATIVE_FindPathToward, C, true), B);
	EXPECT_EQ(Mind->RouteTarget, C);
	EXPECT_EQ(Mind->RecentGoals[0], C) << "a new goal";
	EXPECT_EQ(Mind->RouteSearchTime, Info->TimeSeconds);
	// A null goal gives a null result.
	EXPECT_EQ(RunWithObject(NATIVE_FindPathToward, nullptr, true), nullptr);
}

TEST_F(RouteNatives, FindPathTowardNearestMarksOnlyTheExactClass)
{
	ANavigationPoint* A = Point(Spot(0.f), APathNode::GetClassObject());
	ANavigationPoint* B = Point(Spot(600.f), APlayerStart::GetClassObject());
	ANavigationPoint* C = Point(Spot(1200.f), APlayerStart::GetClassObject());
	Edge(A, B, 600);
	Edge(B, C, 600);
	StandOn(A);
	EXPECT_EQ(RunWithObject(NATIVE_FindPathTowardNearest, ASmallNavigationPoint::GetClassObject(), true), nullptr)
		<< "only subclasses of it are there";
	// Puts the pawn and its anchor back, so that the second search starts from the same state as
	// the first.
	StandOn(A);
	// B and C are both of the class asked for. B costs 600 to reach and C 1200, so the search
	// meets B first and ends there.
	EXPECT_EQ(RunWithObject(NATIVE_FindPathTowardNearest, APlayerStart::GetClassObject(), true), B);
	EXPECT_EQ(Mind->RouteTarget, B) << "the nearer of the two marked points ends the search";
}

// Both kinds of point can end the route, but the script result is an object of the full kind. When
// the lite record is chosen it is still stored as RouteTarget, and the script receives null.
TEST_F(RouteNatives, FindRandomDestAnswersOnlyFullPoints)
{
	ANavigationPoint* A = Point(Spot(0.f));
	ANavigationPoint* B = Point(Spot(600.f));
	UNavigationPointLite* L = Lite(Spot(0.f, 600.f));
	Edge(A, B, 600);
	Edge(A, L, 600);
	const struct
	{
		UActorLite* Marked;
		UObject* Result;
	} Cases[] = {{B, B}, {L, nullptr}};
	for (const auto& Case : Cases)
	{
		// With one point marked as a possible end, the random choice has one outcome. The second
		// pass expects L although B was marked in the first, so the earlier mark must not survive
		// into it.
		FRouteRecord::Of(Case.Marked).SetNextRouteEnd();
		StandOn(A);
		FScriptAssembler Code;
		Code.Native(NATIVE_FindRandomDest).EndParms();
		// Starts as A, so that the null expected for the lite record has to be written by the
		// native and cannot be a leftover.
		UObject* Result = A;
		RunScriptStatements(Mind, Map, Code, 1, &Result, sizeof(Result));
		EXPECT_EQ(Mind->RouteTarget, Case.Marked);
		EXPECT_EQ(Result, Case.Result);
	}
}

// Each step changes one thing, the pawn's place or the clock, to show that either one makes a
// remembered failure void.
TEST_F(RouteNatives, ActorReachableRemembersOneFailurePerTickAndPlace)
{
	ANavigationPoint* Goal = Point(Spot(3000.f));
	auto Reachable = [&]() { return reinterpret_cast<uintptr_t>(RunWithObject(NATIVE_actorReachable, Goal, false)) != 0; };
	Body->Location = Spot(0.f);
	EXPECT_FALSE(Reachable());
	EXPECT_EQ(Mind->UnreachableActor, Goal);
	// Now it would be reached, but the same query in the same tick from
	// the same place is answered from the failure.
	Goal->Location = Body->Location;
	EXPECT_FALSE(Reachable());
	Body->Location = Spot(1.f);
	Goal->Location = Body->Location;
	EXPECT_TRUE(Reachable()) << "the pawn moved";
	// Back at the first place with the goal far away, to store a fresh failure. After it the pawn
	// stays put, so the clock is the one thing that can make the last query succeed.
	Body->Location = Spot(0.f);
	Goal->Location = Spot(3000.f);
	EXPECT_FALSE(Reachable());
	Goal->Location = Body->Location;
	Info->TimeSeconds += 0.1f;
	EXPECT_TRUE(Reachable()) << "a new tick";
}

// Follows both sides of a registration, the pickup's InventoryPoint and the point's CachedPickup,
// through moves, competition, removal and the loss of the player's pawn.
TEST_F(RouteNatives, PickupsRegisterAtTheNearestPoint)
{
	APlayerController* Player = Spawn<APlayerController>("Player");
	APawn* Runner = Spawn<APawn>("Runner");
	ASSERT_TRUE(Player && Runner);
	// Registration needs a player's pawn in the level, so this comes before the first
	// AddToNavigation. The end of the test undoes it with UnPossess.
	Player->Possess(Runner);
	Player->AddController();
	ANavigationPoint* Near = Point(Spot(0.f));
	ANavigationPoint* Low = Point(Spot(0.f, 1400.f, -140.f));
	APickup* Ammo = Spawn<APickup>("Ammo");
	APickup* Better = Spawn<APickup>("Better");
	auto Run = [&](INT Number, APickup* Self) {
		FScriptAssembler Code;
		Code.Native(Number).EndParms();
		RunScriptStatements(Self, Map, Code, 1);
	};
	// Low lies at height -140. At -10 the pickup is 130 above it and registers there; at 0 it is
	// 140 above it and goes to Near, although that is 1400 away. The height limit therefore lies
	// between 130 and 140, and it rules a point out before distance is compared.
	const struct
	{
		const char* Case;
		FVector Where;
		ANavigationPoint* Registered;
	} Cases[] = {
		{"1400 away, 130 above a point", Spot(0.f, 1400.f, -10.f), Low},
		{"140 above it: the farther point instead", Spot(0.f, 1400.f, 0.f), Near},
		{"at a point", Spot(10.f), Near},
	};
	for (const auto& Case : Cases)
	{
		Ammo->Location = Case.Where;
		Run(NATIVE_AddToNavigation, Ammo);
		EXPECT_EQ(Ammo->InventoryPoint, Case.Registered) << Case.Case;
		if (Case.Registered)
		{
			EXPECT_EQ(Case.Registered->CachedPickup, Ammo) << Case.Case;
			// The cached distance is measured in three dimensions: 130 in the first case, all of
			// it height.
			EXPECT_NEAR(Case.Registered->CachedPickupDistance, (Case.Where - Case.Registered->Location).Size(), 0.01f);
		}
		for (ANavigationPoint* P : {Near, Low})
			if (P != Case.Registered)
			{
				EXPECT_NE(P->CachedPickup, Ammo) << Case.Case << ": the old point lets go";
			}
	}
	// A better pickup takes the point; a worse one then does not take it back.
	Ammo->PeakDesireability = 1.f;
	// Ammo was left at 10 and Better goes to -10, so both are 10 away from Near and desirability
	// alone decides between them.
	Better->PeakDesireability = 2.f;
	Better->Location = Spot(-10.f);
	Run(NATIVE_AddToNavigation, Better);
	EXPECT_EQ(Near->CachedPickup, Better);
	// Ammo loses its old registration even though it gains no new one. Near is held by the better
	// pickup, and Low is again 140 below, the height refused in the second case.
	Run(NATIVE_AddToNavigation, Ammo);
	EXPECT_EQ(Near->CachedPickup, Better);
	EXPECT_EQ(Ammo->InventoryPoint, nullptr) << "no other point in reach";
	// Removal clears the point's side alone. The pickup's own pointer stays, so it is no proof
	// that the point still holds the pickup.
	Run(NATIVE_RemoveFromNavigation, Better);
	EXPECT_EQ(Near->CachedPickup, nullptr);
	EXPECT_EQ(Better->InventoryPoint, Near) << "kept by the removal";

	// Without a player's pawn in the level no pickup registers.
	Player->UnPossess();
	// InventoryPoint still held Near from before, so the null shows that a refused registration
	// also clears the stale pointer.
	Run(NATIVE_AddToNavigation, Better);
	EXPECT_EQ(Better->InventoryPoint, nullptr);
}

TEST_F(RouteNatives, SteeringAroundActorsInTheWay)
{
	AActor* Ahead = Spawn<AActor>("Ahead");
	AActor* Far = Spawn<AActor>("Far");
	Ahead->CollisionRadius = 30.f;
	Ahead->CollisionHeight = 60.f;
	Far->CollisionRadius = 30.f;
	Far->CollisionHeight = 60.f;
	const struct
	{
		const char* Case;
		FVector Blocker;
		bool Turned;
	} Cases[] = {
		{"head-on: turned to the right-hand side", Spot(20.f), true},
		{"behind: left alone", Spot(-20.f), false},
	};
	for (const auto& Case : Cases)
	{
		// Everything is set again in each pass, because steering rewrites the acceleration and
		// empties the slot of the actor it drops.
		Body->Location = Spot(0.f);
		Body->Acceleration = Spot(100.f);
		Ahead->Location = Case.Blocker;
		// The radii of the pawn and the actor add up to 60. At 500 this one is well out of touch,
		// while the blockers at 20 and -20 are within it.
		Far->Location = Spot(500.f);
		Mind->AvoidActors[0] = Ahead;
		Mind->AvoidActors[1] = Far;
		Mind->SteerAroundAvoidActors();
		EXPECT_EQ(Mind->AvoidActors[1], nullptr) << "out of touch: dropped";
		EXPECT_EQ(Mind->AvoidActors[0], Ahead);
		EXPECT_NEAR(Body->Acceleration.Size(), 100.f, 0.01f) << Case.Case;
		if (Case.Turned)
		{
			// The new direction is (1, -2) scaled back to the old length of 100, which gives about
			// 44.7 and -89.4. Turning must change the direction and keep the size.
			EXPECT_NEAR(Body->Acceleration.X, 100.f / std::sqrt(5.f), 0.01f) << Case.Case;
			EXPECT_NEAR(Body->Acceleration.Y, -200.f / std::sqrt(5.f), 0.01f) << Case.Case;
		}
		else
			EXPECT_EQ(Body->Acceleration, Spot(100.f)) << Case.Case;
	}
}

TEST_F(RouteNatives, NextPathTargetKeepsRecentGoals)
{
	ANavigationPoint* A = Point(Spot(0.f));
	ANavigationPoint* B = Point(Spot(600.f));
	ANavigationPoint* C = Point(Spot(1200.f));
	ANavigationPoint* Earlier = Point(Spot(0.f, 10.f));
	Edge(A, B, 600);
	Edge(B, C, 600);

	// Without a valid anchor the route's first point is all there is.
	Mind->RoutePath[0] = B;
	Body->Anchor = nullptr;
	Body->Location = Spot(300.f, 300.f);
	EXPECT_EQ(Mind->NextPathTarget(1), B);

	// A new goal starts the recent goals afresh.
	StandOn(A);
	Mind->RouteTarget = C;
	Mind->RecentGoals[1] = B;
	EXPECT_EQ(Mind->NextPathTarget(1), B);
	EXPECT_EQ(Mind->RecentGoals[0], C);
	EXPECT_EQ(Mind->RecentGoals[1], nullptr);

	// Along a route, each goal met goes in once.
	Mind->RouteTarget = B;
	// The list reads C, B after this call. The next call brings C again, which is already there,
	// so entry 2 stays empty.
	Mind->NextPathTarget(0);
	Mind->RouteTarget = C;
	Mind->NextPathTarget(0);
	EXPECT_EQ(Mind->RecentGoals[1], B);
	EXPECT_EQ(Mind->RecentGoals[2], nullptr) << "C is entry 0 already";

	// The same goal again: back to the last recent goal when the pawn can
	// reach it straight away.
	Mind->RecentGoals[2] = Earlier;
	// Any value other than zero would do; it makes the reset checked below visible.
	Mind->MovePrepValue = 5.f;
	EXPECT_EQ(Mind->NextPathTarget(1), Earlier);
	EXPECT_EQ(Mind->RecentGoals[2], nullptr);
	EXPECT_EQ(Mind->RecentGoals[1], B);
	EXPECT_EQ(Mind->MovePrepValue, 0.f);
}

// A controller without a pawn has no wall to adjust around.
TEST_F(RouteNatives, PickWallAdjustWithoutAPawnAnswersFalse)
{
	Mind->Pawn = nullptr;
	FScriptAssembler Code;
	Code.Native(NATIVE_PickWallAdjust).VectorConst(-1.f, 0.f, 0.f).EndParms();
	// Starts true, so the false answer has to be written by the native.
	UBOOL Result = 1;
	RunScriptStatements(Mind, Map, Code, 1, &Result, sizeof(Result));
	EXPECT_EQ(Result, 0u);
}
