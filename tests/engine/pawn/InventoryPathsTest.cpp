// The inventory search (its weight of cached pickups and inventory spots,
// the pickup at the anchor) and the intercept route toward a moving pawn.
#include "engine/actor/Pickups.h"
#include "tests/engine/pawn/RouteWorld.h"


namespace
{
	// SetUp binds the two engine natives to these numbers, so a test can assemble a script call
	// with FScriptAssembler::Native and go through the same parameter reading as real script.
	constexpr INT NATIVE_FindBestInventoryPath = 3550;
	constexpr INT NATIVE_FindPathToIntercept = 3551;
	// What the wanting mind's "Desireability" answers for any pickup.
	constexpr FLOAT InventoryWanted = 2.f;

	// Puts RouteWorld's pawn under a mind whose script answers every "Desireability" question with
	// the same constant. An expected weight is then simply InventoryWanted over the way to the
	// pickup, for example 2 / 350.
	struct InventoryPaths : public RouteWorld
	{
		AAIController* Wanting = nullptr;
		void SetUp() override
		{
			RouteWorld::SetUp();
			ASSERT_TRUE(BindEngineNative(NATIVE_FindBestInventoryPath, "intAControllerexecFindBestInventoryPath"));
			ASSERT_TRUE(BindEngineNative(NATIVE_FindPathToIntercept, "intAControllerexecFindPathToIntercept"));
			// The class is built from the inside out: parameters, link, bytecode, then the
			// finished class. Only after that is an instance spawned from it.
			UClass* Class = MakeScriptClass(Map, "WantingMind", AAIController::GetClassObject());
			UFunction* Want = MakeFunction(Class, "Desireability", FF_Event);
			AddParm<UObjectProperty>(Want, "Item")->ObjectClass = APickup::GetClassObject();
			AddParm<UFloatProperty>(Want, "ReturnValue", PF_ReturnParm);
			LinkFunction(Want);
			FScriptAssembler Code;
			Code.Return().FloatConst(InventoryWanted);
			Code.Byte(0x53);
			Code.InstallInto(Want);
			FinishScriptClass(Class);
			Wanting = (AAIController*)SpawnOf(Class, "Wanting");
			ASSERT_TRUE(Wanting);
			Wanting->Possess(Body);
			// At this speed a second is worth 100 units, which turns the times in the cases into
			// distances: 3 seconds of waiting count as 300 units of way.
			Body->GroundSpeed = 100.f;
		}
		// Makes a pickup that counts as present. Its peak is what the search compares with the
		// best weight so far before it asks the mind.
		APickup* Item(const TCHAR* Name, FLOAT Peak)
		{
			APickup* P = Spawn<APickup>(Name);
			P->PeakDesireability = Peak;
			// The probe mask lives in the state frame, so there must be one before the mask is
			// written here or in Respawning.
			if (!P->StateFrame)
				P->CreateStateFrame();
			P->StateFrame->ProbeMask = ~(QWORD)0;
			return P;
		}
		// Makes a pickup look taken and on its way back. P needs the state frame that Item gives
		// it. The predictable flag is only ever set here, so a caller that reuses a pickup has to
		// clear it first.
		static void Respawning(APickup* P, FLOAT SecondsLeft, bool bPredictable)
		{
			// Probe bits are counted from name index 300. The 1 is widened before the shift
			// because the mask has 64 bits.
			P->StateFrame->ProbeMask &= ~((QWORD)1 << (NAME_BotDesireability - 300));
			P->LatentTime = SecondsLeft;
			if (bPredictable)
				P->PickupFlags |= APickup::bPredictableRespawn;
		}
	};
}

// The way is the point's SearchWeight plus the distance from the point to its pickup: 300 + 50
// gives the weight 2 / 350. In the last case the peak of 10 over 350 is about 0.029, which cannot
// beat a best of 0.05.
TEST_F(InventoryPaths, CachedPickupsWeighTheirDesireabilityOverTheWay)
{
	ANavigationPoint* N = Point(Spot(0.f));
	APickup* Ammo = Item("CachedAmmo", 10.f);
	const struct
	{
		const char* Case;
		INT Reached;
		FLOAT Timer;
		// The weight an earlier point already offered, which this one has to beat.
		FLOAT Best;
		FLOAT Weight;
	} Cases[] = {
		{"near: asked", 300, 0.f, 0.f, InventoryWanted / 350.f},
		{"8 seconds away at ground speed: passed over", 800, 0.f, 0.f, 0.f},
		{"its timer shortens the reach", 300, 5.f, 0.f, 0.f},
		{"the peak over the way is no better than the best: not asked", 300, 0.f, 0.05f, 0.f},
	};
	for (const auto& Case : Cases)
	{
		// Set anew for each case. The check at the end of the loop shows that a pickup passed over
		// stays cached, unlike the deleted one below.
		N->CachedPickup = Ammo;
		N->CachedPickupDistance = 50.f;
		N->SearchWeight = Case.Reached;
		Ammo->TimerCounter = Case.Timer;
		EXPECT_FLOAT_EQ(AController::InventoryWeight(N, Body, Case.Best), Case.Weight) << Case.Case;
		EXPECT_EQ(N->CachedPickup, Ammo);
	}
	Ammo->ActorFlags2 |= AActor::bDeleted;
	EXPECT_EQ(AController::InventoryWeight(N, Body, 0.f), 0.f);
	EXPECT_EQ(N->CachedPickup, nullptr) << "a deleted pickup is let go";
}

TEST_F(InventoryPaths, InventorySpotsWaitForPickupsThatRespawnSoon)
{
	// The point has to be an AInventorySpot, because the pickup is found through MarkedActor here
	// and not through CachedPickup.
	ANavigationPoint* Spot400 = Point(Spot(0.f), AInventorySpot::GetClassObject());
	APickup* Armour = Item("SpotArmour", 10.f);
	((AInventorySpot*)Spot400)->MarkedActor = Armour;
	Spot400->SearchWeight = 400;
	// The limit belongs to the mind, which InventoryWeight is not handed; it is given only the
	// pawn that Wanting possesses. With 5 seconds, a wait of 3 is accepted and one of 6 is not.
	Wanting->RespawnWaitLimit = 5.f;
	const struct
	{
		const char* Case;
		bool bRespawning;
		FLOAT Left;
		bool bPredictable;
		FLOAT Weight;
	} Cases[] = {
		{"there", false, 0.f, false, InventoryWanted / 400.f},
		{"back in 3 s: the wait is walked", true, 3.f, true, InventoryWanted / (400.f + 3.f * 100.f)},
		{"back in 6 s: too long", true, 6.f, true, 0.f},
		{"respawn not predictable", true, 3.f, false, 0.f},
	};
	for (const auto& Case : Cases)
	{
		// Undoes what Respawning did in the case before, so that each case starts with a pickup
		// that is there.
		Armour->StateFrame->ProbeMask = ~(QWORD)0;
		Armour->PickupFlags &= ~APickup::bPredictableRespawn;
		if (Case.bRespawning)
			Respawning(Armour, Case.Left, Case.bPredictable);
		EXPECT_FLOAT_EQ(AController::InventoryWeight(Spot400, Body, 0.f), Case.Weight) << Case.Case;
	}
	EXPECT_EQ(AController::InventoryWeight(Lite(Spot(0.f)), Body, 0.f), 0.f) << "a light record is no inventory spot";
}

// The weight goes both in and out: the caller passes the least it will accept and gets back what
// the search found. The answer is the next point to walk to (B), while RouteTarget holds the point
// with the pickup (C).
TEST_F(InventoryPaths, FindBestInventoryPathRoutesTowardTheBestPickup)
{
	ANavigationPoint* A = Point(Spot(0.f));
	ANavigationPoint* B = Point(Spot(600.f));
	ANavigationPoint* C = Point(Spot(1200.f));
	Edge(A, B, 600);
	Edge(B, C, 600);
	APickup* Far = Item("FarPickup", 10.f);
	C->CachedPickup = Far;
	C->CachedPickupDistance = 0.f;
	StandOn(A);

	// Eight seconds at this speed reach C.
	Body->GroundSpeed = 1000.f;
	// Through the native, the weight in a float variable of the mind.
	UProperty* Variable = FindField<UProperty>(AController::GetClassObject(), "Fatigue");
	// The native writes its weight back, so the script call needs a variable to write to and not a
	// constant.
	ASSERT_NE(Variable, nullptr);
	Wanting->Fatigue = 0.f;
	FScriptAssembler Code;
	Code.Native(NATIVE_FindBestInventoryPath).Instance(Variable).EndParms();
	UObject* Result = nullptr;
	RunScriptStatements(Wanting, Map, Code, 1, &Result, sizeof(Result));
	EXPECT_EQ(Result, B);
	EXPECT_FLOAT_EQ(Wanting->Fatigue, InventoryWanted / 1200.f);

	StandOn(A);
	FLOAT MinWeight = 0.f;
	// A value other than zero, so that the zero checked below can only come from the search.
	Wanting->MovePrepValue = 3.f;
	EXPECT_EQ(Wanting->FindBestInventoryPath(MinWeight), B);
	EXPECT_FLOAT_EQ(MinWeight, InventoryWanted / 1200.f);
	EXPECT_EQ(Wanting->RouteTarget, C);
	EXPECT_EQ(Wanting->MovePrepValue, 0.f);

	// No weight above what the caller asks: none, and the weight is the
	// search's.
	StandOn(A);
	// Far above the 2 / 1200 (about 0.0017) that C offers. The caller's 0.5 is still overwritten,
	// with 0.
	MinWeight = 0.5f;
	EXPECT_EQ(Wanting->FindBestInventoryPath(MinWeight), nullptr);
	EXPECT_EQ(MinWeight, 0.f);
	C->CachedPickup = nullptr;
	StandOn(A);
	MinWeight = 0.f;
	EXPECT_EQ(Wanting->FindBestInventoryPath(MinWeight), nullptr);
	EXPECT_EQ(MinWeight, 0.f);

	// A pickup cached at the anchor out of reach is let go.
	APickup* Gone = Item("UnreachablePickup", 10.f);
	// The pickup is cached at the anchor but lies 9000 units away from it.
	Gone->Location = Spot(0.f, 9000.f);
	A->CachedPickup = Gone;
	StandOn(A);
	MinWeight = 0.f;
	EXPECT_EQ(Wanting->FindBestInventoryPath(MinWeight), nullptr);
	EXPECT_EQ(A->CachedPickup, nullptr);

	// Without a pawn: none, the weight untouched.
	Wanting->UnPossess();
	MinWeight = 7.f;
	EXPECT_EQ(Wanting->FindBestInventoryPath(MinWeight), nullptr);
	EXPECT_EQ(MinWeight, 7.f);
}

// The edge costs decide the answers. From A, B costs 700 and C costs 800, so B wins when both are
// ends of the search; with only C and E marked, C is reached first.
TEST_F(InventoryPaths, InterceptRoutesEndOnTheOtherPawnsRoute)
{
	// This pawn at A; the other pawn at D heading for E along D, C, E.
	// Both ways from A (via B, or via C) reach the other pawn at D.
	ANavigationPoint* A = Point(Spot(0.f));
	ANavigationPoint* B = Point(Spot(600.f, -400.f));
	ANavigationPoint* C = Point(Spot(600.f, 400.f));
	ANavigationPoint* D = Point(Spot(1200.f));
	ANavigationPoint* E = Point(Spot(1200.f, 800.f));
	Edge(A, B, 700);
	Edge(A, C, 800);
	Edge(B, D, 700);
	Edge(C, D, 800, UReachSpec::R_TwoWay);
	Edge(C, E, 700);
	APawn* Runner = Spawn<APawn>("InterceptRunner");
	AAIController* RunnerMind = Spawn<AAIController>("InterceptRunnerMind");
	ASSERT_TRUE(Runner && RunnerMind);
	Runner->CollisionRadius = 30.f;
	Runner->CollisionHeight = 60.f;
	Runner->Location = D->Location;

	// Goes through the native with A as the anchor each time. Result starts as null, so an answer
	// from an earlier call cannot show through.
	auto Intercept = [&]() {
		StandOn(A);
		FScriptAssembler Code;
		Code.Native(NATIVE_FindPathToIntercept).ObjectConst(Runner).ObjectConst(E).IntConst(0).EndParms();
		UObject* Result = nullptr;
		RunScriptStatements(Wanting, Map, Code, 1, &Result, sizeof(Result));
		return Result;
	};
	// The mark stays on a point after the search, which lets a test see which points were offered
	// as ends.
	auto Ended = [](ANavigationPoint* P) { return (P->NavFlags & ANavigationPoint::bRouteEnd) != 0; };

	// A pawn without a controller: a plain route toward it, which no
	// point ends.
	EXPECT_EQ(Intercept(), nullptr);
	EXPECT_FALSE(Ended(C) || Ended(E));
	StandOn(A);
	EXPECT_EQ(Wanting->FindPathToIntercept(nullptr, E, 0), nullptr);
	EXPECT_EQ(Wanting->FindPathToIntercept(A, E, 0), nullptr) << "not a pawn";

	// Its controller's fresh route does not pass this pawn's anchor: the
	// points of that route (and its move goal) become ends of the search,
	// which ends on the first it reaches.
	RunnerMind->Possess(Runner);
	RunnerMind->RoutePath[0] = C;
	RunnerMind->RoutePath[1] = E;
	RunnerMind->RouteSearchTime = Info->TimeSeconds;
	EXPECT_EQ(Intercept(), C);
	EXPECT_EQ(Wanting->RouteTarget, C);
	EXPECT_TRUE(Ended(C) && Ended(E));
	RunnerMind->MoveGoal = B;
	EXPECT_EQ(Intercept(), B);
	RunnerMind->MoveGoal = nullptr;

	const struct
	{
		const char* Case;
		// Goes into RoutePath[0] only; RoutePath[1] stays E throughout. A null first entry is
		// therefore enough for the route to count as empty.
		UActorLite* First;
		// Seconds taken off the current time to give RouteSearchTime; 0 means planned just now.
		FLOAT PlannedAgo;
		INT Latent;
		UActorLite* Result;
	} Cases[] = {
		{"planned long ago and not followed: shared", C, 1.f, 0, nullptr},
		{"planned long ago but followed: not shared", C, 1.f, AController::LATENT_MoveToward, C},
		{"fresh, through this pawn's anchor: shared", A, 0.f, 0, nullptr},
		{"fresh and empty: shared", nullptr, 0.f, 0, nullptr},
	};
	if (!RunnerMind->StateFrame)
		RunnerMind->CreateStateFrame();
	for (const auto& Case : Cases)
	{
		RunnerMind->RoutePath[0] = Case.First;
		RunnerMind->RouteSearchTime = Info->TimeSeconds - Case.PlannedAgo;
		RunnerMind->StateFrame->LatentAction = Case.Latent;
		EXPECT_EQ(Intercept(), Case.Result) << Case.Case;
		EXPECT_EQ(Ended(C), Case.Result != nullptr) << Case.Case;
	}
	RunnerMind->StateFrame->LatentAction = 0;
}

// Nothing leads to Island, so the player's own route there must fail. The place of that failure is
// remembered on the player's controller and spares the next call the same search.
TEST_F(InventoryPaths, APlayerWhoseOwnRouteFailedIsNotSearchedAgainFromThere)
{
	ANavigationPoint* A = Point(Spot(0.f));
	ANavigationPoint* B = Point(Spot(600.f));
	ANavigationPoint* Island = Point(Spot(0.f, 5000.f));
	Edge(A, B, 600);
	APawn* Runner = Spawn<APawn>("InterceptPlayerPawn");
	APlayerController* Player = Spawn<APlayerController>("InterceptPlayer");
	ASSERT_TRUE(Runner && Player);
	Player->Possess(Runner);
	Runner->CollisionRadius = 30.f;
	Runner->CollisionHeight = 60.f;
	Runner->Location = B->Location;
	Runner->Anchor = B;
	// An old time that no search would write: if it changes, the player's route was searched.
	Player->RouteSearchTime = -100.f;
	StandOn(A);
	Player->LastInterceptFailLocation = Spot(-1.f);
	EXPECT_EQ(Wanting->FindPathToIntercept(Runner, Island, 0), nullptr);
	EXPECT_EQ(Player->LastInterceptFailLocation, B->Location) << "its own route to the island failed";
	EXPECT_EQ(Player->RouteSearchTime, Info->TimeSeconds);
	// From the same place its route is not searched again.
	Player->RouteSearchTime = -100.f;
	StandOn(A);
	EXPECT_EQ(Wanting->FindPathToIntercept(Runner, Island, 0), nullptr);
	// The time is still the old one, so the remembered place alone stopped the search.
	EXPECT_EQ(Player->RouteSearchTime, -100.f);
}
