// What the AI, the squads and the weapons ask of a game pawn, on pawns
// spawned into the loaded mission: eye points, the pawn lists' searches,
// the claimed point and cover, the fire window and the hit schedule, the
// team test, the weapon test, the walking speed and the route costs over
// the map's path nodes.
#include "engine/actor/InventoryActors.h"
#include "game/pawns/PawnQueries.h"
#include "tests/game/GamePawnFixture.h"

namespace
{
	// Asks a game pawn and the world's pawn list the questions that AI, squads and weapons ask,
	// and compares the answers with tables worked out by hand. Tests fill the emptied side lists
	// themselves, so search results are positions they chose. Several queries keep state in the
	// pawn, the level or the map's navigation points, so some tables only hold in their written
	// order and the tests reset shared points themselves. Teardown restores the level's pawn list
	// and drops the installed queries before the base fixture cleans up.
	struct JexPawnQueries : public FGamePawnTest
	{
		// The side lists start empty (the fixture gives the map's soldiers
		// back afterwards).
		void SetUp() override
		{
			// Has to come first, since the base fixture supplies the world whose lists are emptied
			// next.
			FGamePawnTest::SetUp();
			World.PawnList->GermanPawns.Empty();
			World.PawnList->AmericanPawns.Empty();
		}
		void TearDown() override
		{
			// Takes the test's pawns out of the side lists before the fixture's own cleanup.
			World.PawnList->GermanPawns.Empty();
			World.PawnList->AmericanPawns.Empty();
			// One test sets this to null to search without a list.
			World.Info->PawnList = World.PawnList;
			SetPawnQueries(nullptr);
			FGamePawnTest::TearDown();
		}
	};

	// The squads' answer for two units: friendly whenever both are set.
	struct FFriendlyUnits : FPawnQueries
	{
		// 1 means friendly. With either unit absent the -1 gives no verdict, and the team bytes
		// decide instead.
		INT CompareMultiplayerUnits(AUnit* Unit, AUnit* Other) override { return Unit && Other ? 1 : -1; }
	};
}

TEST_F(JexPawnQueries, EyePointsByPosture)
{
	AjexPawn* P = Pawn("Eyes");
	const FVector At(10.f, 20.f, 30.f);
	// Read once: the loop flips only the crouch flag, so the pawn's base eye height stays the same
	// in all rows.
	const FLOAT Base = P->BaseEyeHeight;
	const struct
	{
		bool bCrouched;
		// Posture 1 asks for the crouched eye and 2 for the upright one; 0 and numbers outside
		// these keep the pawn's present height.
		INT Posture;
		UBOOL bLower;
		// The base height belongs to the pawn's present posture, so only a change of posture
		// shifts it by 22: down for an upright pawn asked for 1, up for a crouched one asked for
		// 2. Lowering takes 6 more, so upright with posture 1 and lowering gives -22 - 6 = -28.
		FLOAT Rise;
	} Cases[] = {
		{false, 0, 0, Base},
		{false, 0, 1, Base - 6.f},
		{false, 1, 0, Base - 22.f},
		{false, 1, 1, Base - 28.f},
		{false, 2, 0, Base},
		{true, 2, 0, Base + 22.f},
		{true, 1, 0, Base},
		{true, 0, 1, Base - 6.f},
		{true, 7, 0, Base},
		{false, -1, 0, Base},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.bCrouched << " " << C.Posture << " " << C.bLower);
		P->PawnFlags1 = C.bCrouched ? (P->PawnFlags1 | APawn::bIsCrouched) : (P->PawnFlags1 & ~APawn::bIsCrouched);
		const FVector Eye = P->GetEyePointAtPosture(C.Posture, At, C.bLower);
		EXPECT_FLOAT_EQ(Eye.X, At.X);
		EXPECT_FLOAT_EQ(Eye.Y, At.Y);
		EXPECT_FLOAT_EQ(Eye.Z, At.Z + C.Rise);
	}
}

TEST_F(JexPawnQueries, SearchesSkipEmptyDeadAndDeletedEntriesAndEndWithMinusOne)
{
	AjexPawnList* List = World.PawnList;
	AjexPawn* A = Pawn("LivingA");
	AjexPawn* B = Pawn("LivingB");
	AjexPawn* Dead = Pawn("Dead");
	AjexPawn* Going = Pawn("Going");
	Dead->Health = 0;
	// The order fixes the expected numbers: empty at 0, Dead at 1, A at 2, Going at 3, B at 4.
	for (APawn* Entry : {(APawn*)nullptr, (APawn*)Dead, (APawn*)A, (APawn*)Going, (APawn*)B})
		List->GermanPawns.AddItem(Entry);
	Going->ActorFlags2 |= AActor::bDeleted;
	APawn* Marker = Pawn("Marker");
	const struct
	{
		INT Start;
		// The result is the found index plus one, ready to be passed as the next Start. From 0 the
		// search stops at A, index 2, and returns 3; from 3 it passes over Going and returns 5.
		INT Next;
		APawn* Found;
	} Cases[] = {{0, 3, A}, {2, 3, A}, {3, 5, B}, {4, 5, B}, {5, -1, nullptr}, {50, -1, nullptr}, {-1, -1, nullptr}, {-7, -1, nullptr}};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Start);
		// The marker is in neither side list, so a null written at the end can be told from a
		// variable left alone.
		APawn* P = Marker;
		EXPECT_EQ(List->GetGerman(C.Start, P), C.Next);
		EXPECT_EQ(P, C.Found);
		P = Marker;
		EXPECT_EQ(List->GetJexPawnByTeam(AjexPawnList::TEAM_German, C.Start, P), C.Next);
		EXPECT_EQ(P, C.Found);
	}
	// From here Going is an ordinary living entry again.
	Going->ActorFlags2 &= ~AActor::bDeleted;
	// A team other than 1 and 2 finds nothing and leaves P as it was.
	for (INT Team : {0, 3, -1})
	{
		APawn* P = Marker;
		EXPECT_EQ(List->GetJexPawnByTeam(Team, 0, P), -1);
		EXPECT_EQ(P, Marker);
	}
	// A class of neither side searches every pawn; of a side, that side's
	// list; a German class's enemies are the Americans.
	List->AmericanPawns.AddItem(B);
	// A class the pawns do not derive from, which makes AjexPawn belong to neither side.
	List->GermanClass = AController::GetClassObject();
	APawn* P = nullptr;
	const INT First = List->GetJexPawn(AjexPawn::GetClassObject(), 0, P);
	ASSERT_GT(First, 0);
	// The returned number is again one past the index, this time in the list of all pawns.
	EXPECT_EQ(List->AllPawns[First - 1], P);
	// A null class is treated like a class of neither side.
	EXPECT_EQ(List->GetJexPawn(nullptr, 0, P), First);
	List->GermanClass = AjexPawn::GetClassObject();
	EXPECT_EQ(List->GetJexPawn(AjexPawn::GetClassObject(), 0, P), 3);
	EXPECT_EQ(P, A);
	// The American list holds just B, so its first entry gives 1.
	EXPECT_EQ(List->GetNextEnemyOfClass(AjexPawn::GetClassObject(), 0, P), 1);
	EXPECT_EQ(P, B);
	List->GermanClass = nullptr;
	// With the German class null, the same pawn class now selects the American list for itself and
	// the German list for its enemies.
	List->AmericanClass = AjexPawn::GetClassObject();
	EXPECT_EQ(List->GetJexPawn(AjexPawn::GetClassObject(), 0, P), 1);
	EXPECT_EQ(List->GetNextEnemyOfClass(AjexPawn::GetClassObject(), 0, P), 3) << "not German: the German list";
	EXPECT_EQ(P, A);
}

TEST_F(JexPawnQueries, TeammatesPassOverThePawnItselfAndEnemiesAreTheOtherSide)
{
	AjexPawnList* List = World.PawnList;
	AjexPawn* Me = Pawn("Me", 1);
	AjexPawn* Mate = Pawn("Mate", 1);
	AjexPawn* Foe = Pawn("Foe", 2);
	List->AmericanPawns.AddItem(Me);
	List->AmericanPawns.AddItem(Mate);
	List->GermanPawns.AddItem(Foe);
	APawn* P = nullptr;
	// Me is entry 0 and is passed over, so Mate at index 1 gives 2.
	EXPECT_EQ(Me->GetNextTeammateByTeam(1, 0, P), 2);
	EXPECT_EQ(P, Mate);
	EXPECT_EQ(Me->GetNextTeammateByTeam(1, 2, P), -1);
	// Running off the end of a list writes null, unlike an unknown team or an absent pawn list,
	// which leave the variable as it was.
	EXPECT_EQ(P, nullptr);
	EXPECT_EQ(Mate->GetNextTeammateByTeam(1, 0, P), 1);
	EXPECT_EQ(P, Me);
	// Alone on its side.
	EXPECT_EQ(Foe->GetNextTeammateByTeam(2, 0, P), -1);
	EXPECT_EQ(P, nullptr);
	// The team passed is the searcher's own; the search goes through the other side's list.
	EXPECT_EQ(Me->GetNextEnemyByTeam(1, 0, P), 1);
	EXPECT_EQ(P, Foe);
	EXPECT_EQ(Foe->GetNextEnemyByTeam(2, 0, P), 1);
	EXPECT_EQ(P, Me);
	// Filled with a known pawn first, because the null or Foe left by earlier calls would not show
	// clearly that team 0 writes nothing.
	P = Mate;
	EXPECT_EQ(Me->GetNextEnemyByTeam(0, 0, P), -1);
	EXPECT_EQ(P, Mate);
	// By class: the American list for an American class, going on past
	// the pawn itself.
	List->AmericanClass = AjexPawn::GetClassObject();
	EXPECT_EQ(Me->GetNextTeammate(0, P), 2);
	EXPECT_EQ(P, Mate);
	EXPECT_EQ(Me->GetNextEnemy(0, P), 1);
	EXPECT_EQ(P, Foe);
	// Without a pawn list every search answers -1 and leaves P.
	World.Info->PawnList = nullptr;
	P = Foe;
	EXPECT_EQ(Me->GetNextTeammate(0, P), -1);
	EXPECT_EQ(Me->GetNextTeammateByTeam(1, 0, P), -1);
	EXPECT_EQ(Me->GetNextEnemy(0, P), -1);
	EXPECT_EQ(Me->GetNextEnemyByTeam(1, 0, P), -1);
	EXPECT_EQ(P, Foe);
}

TEST_F(JexPawnQueries, AClaimIsGivenUpOnlyByItsClaimer)
{
	AjexPawn* Me = Pawn("Claimer");
	AjexPawn* Other = Pawn("OtherClaimer");
	ANavigationPoint* Full = World.Point("PathNodeA1");
	// The light kind of navigation point is not an actor and is constructed directly. It has a
	// ClaimedBy of its own, so both kinds need a row.
	auto* Lite = (UNavigationPointLite*)UObject::ConstructObject(UPathNodeLite::GetClassObject(), World.Level->GetOuter(), FName("LiteClaim"));
	ASSERT_TRUE(Full && Lite);
	const struct
	{
		UActorLite* Point;
		// Address of the point's ClaimedBy, which lets one loop set and read it for either kind of
		// point.
		UObject** Claimer;
		AjexPawn* ClaimedBy;
		bool bGivenUp;
	} Cases[] = {
		{Full, &Full->ClaimedBy, Me, true},
		{Full, &Full->ClaimedBy, Other, false},
		{Lite, &Lite->ClaimedBy, Me, true},
		{Lite, &Lite->ClaimedBy, Other, false},
		{Full, &Full->ClaimedBy, nullptr, false},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.Point->GetName() << " " << (C.ClaimedBy ? C.ClaimedBy->GetName() : "None"));
		Me->ClaimedNavPoint = C.Point;
		*C.Claimer = C.ClaimedBy;
		Me->UnClaimNavPoint();
		// Both ends of the claim change together or not at all. When the point names another pawn,
		// or none, the pawn also keeps its own pointer to it.
		EXPECT_EQ(*C.Claimer, C.bGivenUp ? nullptr : (UObject*)C.ClaimedBy);
		EXPECT_EQ(Me->ClaimedNavPoint, C.bGivenUp ? nullptr : C.Point);
	}
	// The point belongs to the map, so its claim is cleared by hand.
	Full->ClaimedBy = nullptr;
	Me->ClaimedNavPoint = nullptr;
	// With no claimed point the call has nothing to do and must return quietly.
	Me->UnClaimNavPoint();
	EXPECT_EQ(Me->ClaimedNavPoint, nullptr);
}

TEST_F(JexPawnQueries, CoverFromTheCoverPointOrTheClaimedPointNearIt)
{
	AjexPawn* Me = Pawn("Covered");
	ANavigationPoint* Cover = World.Point("PathNodeA1");
	ANavigationPoint* Near = World.Point("PathNodeA2");
	ANavigationPoint* Far = World.Point("PathNodeB2");
	ASSERT_TRUE(Cover && Near && Far);
	const FVector Threat(1000.f, 1000.f, 45.f);
	// PathNodeA1 and PathNodeA2 are 256 apart, so the second counts as near the first; PathNodeB2
	// serves as the one out of reach.
	Me->CoverRadius = 300.f;
	const struct
	{
		ANavigationPoint* CoverPoint;
		// The cover point is answered from CoverBits[1] and the claimed point from CoverBits[0]
		// for this threat. 0xff sets the whole byte, so it does not matter which of its bits is
		// looked at.
		BYTE CoverBand1;
		ANavigationPoint* Claimed;
		BYTE ClaimedBand0;
		bool bCovered;
		// The point last consulted, reported even when it gives no cover. With a cover point set,
		// the far claimed point is not consulted and Cover is reported; without one, the claimed
		// point is used however far it is.
		ANavigationPoint* Tried;
	} Cases[] = {
		{Cover, 0xff, nullptr, 0, true, Cover},
		{Cover, 0, nullptr, 0, false, Cover},
		{Cover, 0, Near, 0xff, true, Near},
		{Cover, 0, Far, 0xff, false, Cover},
		{nullptr, 0, Far, 0xff, true, Far},
		{nullptr, 0, Far, 0, false, Far},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << (C.CoverPoint ? "cover " : "no cover ") << (C.Claimed ? C.Claimed->GetName() : "None"));
		for (ANavigationPoint* N : {Cover, Near, Far})
			N->CoverBits[0] = N->CoverBits[1] = 0;
		// Bits are set after all three points were cleared, so a row sees no cover left by the one
		// before.
		if (C.CoverPoint)
			C.CoverPoint->CoverBits[1] = C.CoverBand1;
		if (C.Claimed)
			C.Claimed->CoverBits[0] = C.ClaimedBand0;
		Me->CoverPoint = C.CoverPoint;
		Me->ClaimedNavPoint = C.Claimed;
		UActorLite* Tried = nullptr;
		EXPECT_EQ(Me->HasCoverFrom(Threat, Tried) != 0, C.bCovered);
		EXPECT_EQ(Tried, C.Tried);
	}
	// These are the map's own points, so their bits go back to zero.
	for (ANavigationPoint* N : {Cover, Near, Far})
		N->CoverBits[0] = N->CoverBits[1] = 0;
	Me->CoverPoint = Me->ClaimedNavPoint = nullptr;
}

TEST_F(JexPawnQueries, TheFireWindowRunsItsCycle)
{
	AjexPawn* Me = Pawn("Firing");
	// The times in the table below are worked out from these four defaults; a changed default has
	// to move the table too.
	EXPECT_FLOAT_EQ(Me->FireWindowFirstLength, 0.6f);
	EXPECT_FLOAT_EQ(Me->FireWindowLength, 0.4f);
	EXPECT_FLOAT_EQ(Me->FireWindowGap, 0.5f);
	EXPECT_FLOAT_EQ(Me->FireWindowCycle, 2.f);
	EXPECT_FALSE(Me->IsInFireWindow(1.f)) << "off without its flag";
	Me->PawnFlags |= AjexPawn::bUseFireWindow;
	const struct
	{
		FLOAT T;
		bool bOpen;
	} Run[] = {
		{1.0f, true},  // a new cycle: the first burst to 1.6
		{1.5f, true},  // within the first burst
		{1.7f, false}, // past the window's end (1.6), in the gap: the mark moves
		{1.9f, true},  // within the window from the mark (to 2.1)
		{2.2f, false}, // in the next gap
		{2.5f, true},
		{3.2f, true}, // the cycle ran out: a new one to 3.8
		{4.4f, true}, // past window and gap: the mark moves, open
		{4.7f, true}, // within the window from that mark
		{5.0f, false},
	};
	// Each call may move the mark or start a new cycle, so the times must rise and no row can be
	// run alone. At 3.2 the cycle begun at 1.0 has passed its 2 seconds and the first length
	// applies again, to 3.8. At 4.4 the gap after it, to 4.3, is over as well, so the window opens
	// from 4.4 to 4.8.
	for (const auto& R : Run)
		EXPECT_EQ(Me->IsInFireWindow(R.T) != 0, R.bOpen) << R.T;
	Me->PawnFlags |= AjexPawn::bFastMove;
	EXPECT_FALSE(Me->IsInFireWindow(4.8f)) << "never while moving fast";
}

TEST_F(JexPawnQueries, TheHitScheduleLetsOneHitThroughEachInterval)
{
	AjexPawn* Me = Pawn("Scheduled");
	// One second of grace, then a chance to hit every 2 seconds that stays open for half a second,
	// in a schedule 10 seconds long.
	Me->HitGraceTime = 1.f;
	Me->HitInterval = 2.f;
	Me->HitOpportunityTime = 0.5f;
	Me->HitScheduleLength = 10.f;
	World.Info->TimeSeconds = 1.f;
	EXPECT_FALSE(Me->ShouldAIMiss()) << "off without its flag";
	Me->AIHitFlags |= AjexPawn::bUseAIHitSchedule;
	const struct
	{
		// The first call at 1.0 starts the schedule, so misses hold until 2.0. 2.1 is the first
		// chance, and 2.2 misses because that chance is already used. 4.2 falls in the next one,
		// while 5.0 and 7.0 lie outside any. 12.0 is more than 10 seconds after the start, and
		// misses again as in a fresh grace time.
		FLOAT T;
		bool bMiss;
	} Run[] = {{1.f, true}, {1.5f, true}, {2.1f, false}, {2.2f, true}, {4.2f, false}, {5.f, true}, {7.f, true}, {12.f, true}, {12.5f, true}};
	for (const auto& R : Run)
	{
		// The schedule reads the level's clock, so the test moves that instead of passing a time.
		World.Info->TimeSeconds = R.T;
		EXPECT_EQ(Me->ShouldAIMiss() != 0, R.bMiss) << R.T;
	}
	Me->AIHitFlags |= AjexPawn::bAIHitSchedulePaused;
	// Paused, the schedule no longer forces misses, just as when its flag is off.
	EXPECT_FALSE(Me->ShouldAIMiss());
	FLOAT Range = 0.f;
	Me->AIHitRange = 750.f;
	EXPECT_FALSE(Me->GetAIHitRange(Range));
	// The range is written even though the answer is false; the flag below changes just the
	// answer.
	EXPECT_FLOAT_EQ(Range, 750.f);
	Me->AIHitFlags |= AjexPawn::bLimitAIHitRange;
	EXPECT_TRUE(Me->GetAIHitRange(Range));
}

TEST_F(JexPawnQueries, TeamsGoThroughMultiplayerUnitsElseByTheTeamBytes)
{
	AjexPawn* Me = Pawn("TeamMe");
	AjexPawn* Other = Pawn("TeamOther");
	const struct
	{
		// Team 0 counts as team 1: it matches 1 and itself but not 2.
		BYTE Mine, Theirs;
		bool bSame;
	} Cases[] = {{1, 2, false}, {1, 1, true}, {1, 0, true}, {0, 2, false}, {0, 0, true}, {2, 1, false}};
	// Units that are not multiplayer units fall back to the team bytes.
	Me->Unit = (AUnit*)World.Find("PathNodeA1");
	Other->Unit = (AUnit*)World.Find("PathNodeA2");
	for (const auto& C : Cases)
	{
		Me->PawnTeam = C.Mine;
		Other->PawnTeam = C.Theirs;
		EXPECT_EQ(Me->IsSameTeam(Other) != 0, C.bSame) << (INT)C.Mine << " " << (INT)C.Theirs;
	}
	// No other pawn at all counts as the same team.
	EXPECT_TRUE(Me->IsSameTeam(nullptr));
	EXPECT_TRUE(Me->IsSameTeam(Me));
	// Multiplayer units decide.
	FFriendlyUnits Units;
	SetPawnQueries(&Units);
	// Teams 1 and 2 differ by their bytes, so a true answer must come from the units.
	Me->PawnTeam = 1;
	Other->PawnTeam = 2;
	EXPECT_TRUE(Me->IsSameTeam(Other));
	// One unit gone makes the queries answer -1, and the differing bytes decide again.
	Other->Unit = nullptr;
	EXPECT_FALSE(Me->IsSameTeam(Other));
	Me->Unit = nullptr;
}

TEST_F(JexPawnQueries, OnlyAReadyGameWeaponWithMarkedAmmunitionCanFire)
{
	AjexPawn* Me = Pawn("Gunner");
	auto* Weapon = Make<AWeapon>("Rifle");
	auto* Ammo = Make<AAmmunition>("RifleAmmo");
	ASSERT_TRUE(Weapon && Ammo);
	EXPECT_TRUE(Ammo->ActorFlags1 & AActor::bIsAmmunition) << "ammunition carries its mark from its constructor";
	EXPECT_FALSE(Weapon->ActorFlags1 & AActor::bIsGameWeapon) << "the engine's weapon is no game weapon";
	EXPECT_FALSE(Me->CanFireWeapon()) << "no weapon";
	Me->Weapon = Weapon;
	const struct
	{
		// The second row is the one that can fire; each other row takes away a single condition
		// from it: the weapon's mark, the rounds in the clip, the client state, the ammunition's
		// mark or the ammunition itself.
		bool bGameWeapon, bAmmo, bMarkedAmmo;
		INT Clip;
		BYTE State;
		bool bCanFire;
	} Cases[] = {
		{false, true, true, 5, 4, false},
		{true, true, true, 5, 4, true},
		{true, true, true, 0, 4, false},
		{true, true, true, 5, 3, false},
		{true, true, false, 5, 4, false},
		{true, false, false, 5, 4, false},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.bGameWeapon << C.bAmmo << C.bMarkedAmmo << " " << C.Clip << " " << (INT)C.State);
		// Set or cleared in each row, because the same weapon and ammunition serve the whole
		// table.
		Weapon->ActorFlags1 = C.bGameWeapon ? (Weapon->ActorFlags1 | AActor::bIsGameWeapon) : (Weapon->ActorFlags1 & ~AActor::bIsGameWeapon);
		Ammo->ActorFlags1 = C.bMarkedAmmo ? (Ammo->ActorFlags1 | AActor::bIsAmmunition) : (Ammo->ActorFlags1 & ~AActor::bIsAmmunition);
		Weapon->Ammo[0] = C.bAmmo ? Ammo : nullptr;
		Weapon->ClipAmt = C.Clip;
		Weapon->ClientState = C.State;
		EXPECT_EQ(Me->CanFireWeapon() != 0, C.bCanFire);
	}
	// The inventory chain's game weapons (a chain that comes back on
	// itself is walked once round and on, but ends).
	Me->Inventory = Weapon;
	Weapon->Inventory = nullptr;
	// The last row left the weapon marked as a game weapon, so the chain of one counts it.
	EXPECT_EQ(Me->CountGameWeapons(), 1);
	Weapon->Inventory = Weapon;
	EXPECT_GT(Me->CountGameWeapons(), 1);
	// Opens the ring again before anything else walks the chain.
	Weapon->Inventory = nullptr;
	Me->Inventory = nullptr;
	Me->Weapon = nullptr;
	// Both hold for the same weapon, so neither answer can be taken as the opposite of the other.
	EXPECT_TRUE(Me->IsSafeFromWeapon(Weapon));
	EXPECT_TRUE(Me->IsVulnerableToWeapon(Weapon));
}

TEST_F(JexPawnQueries, AFastPawnWalksHalfAsFastAgainOnlyWhileWalking)
{
	AjexPawn* Me = Pawn("Runner");
	const struct
	{
		bool bFast;
		BYTE Physics;
		FLOAT Factor;
	} Cases[] = {{true, PM_Walking, 1.5f}, {false, PM_Walking, 1.f}, {true, PM_Falling, 1.f}, {true, PM_Swimming, 1.f}, {true, PM_Flying, 1.f}};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.bFast << " " << (INT)C.Physics);
		Me->PawnFlags = C.bFast ? (Me->PawnFlags | AjexPawn::bFastMove) : (Me->PawnFlags & ~AjexPawn::bFastMove);
		Me->Physics = C.Physics;
		// Set anew for each row, since the call scales the velocity in place and the factors would
		// otherwise multiply.
		Me->Velocity = FVector(100.f, -40.f, 30.f);
		Me->VelocityUpdated();
		// The 1.5 applies to X and Y; Z stays at 30 even for a fast walker.
		EXPECT_FLOAT_EQ(Me->Velocity.X, 100.f * C.Factor);
		EXPECT_FLOAT_EQ(Me->Velocity.Y, -40.f * C.Factor);
		EXPECT_FLOAT_EQ(Me->Velocity.Z, 30.f);
	}
	Me->Physics = PM_Falling;
}

TEST_F(JexPawnQueries, OtherPawnsRoutesAndClaimsCostTheMapsPathNodes)
{
	ANavigationPoint* A1 = World.Point("PathNodeA1");
	ANavigationPoint* A2 = World.Point("PathNodeA2");
	ANavigationPoint* Door = World.Point("PathNodeDoor");
	ASSERT_TRUE(A1 && A2 && Door);
	// The cost figures below rest on this distance, so a changed map stops the test here.
	ASSERT_FLOAT_EQ((A2->Location - A1->Location).Size(), 256.f);
	AjexPawn* Me = Pawn("Searcher");
	AjexPawn* Walker = Pawn("Walker");
	AjexPawn* Dead = Pawn("DeadWalker");
	AAIController* C = Control<AAIController>(Walker);
	AAIController* DeadC = Control<AAIController>(Dead);
	Me->Location = A2->Location;
	Walker->Location = A1->Location;
	C->RoutePath[0] = A1;
	C->RoutePath[1] = A2;
	C->RoutePath[2] = nullptr;
	// Door comes after the empty entry and must not be charged.
	C->RoutePath[3] = Door;
	Dead->Health = 0;
	DeadC->RoutePath[0] = Door;
	// At A1 the walker's route has come 0 and A1 is 256 from the searcher;
	// at A2, 256 and 0: 256 apart each time. The route ends at its first
	// empty entry.
	const struct
	{
		UBOOL bShortRange;
		// The cost is the limit minus the gap between the two distances, times a weight. Short
		// range gives (500 - 256) * 25 = 6100, long range (2000 - 256) * 4 = 6976.
		INT RouteCost;
	} Profiles[] = {{1, (500 - 256) * 25}, {0, (2000 - 256) * 4}};
	for (const auto& Profile : Profiles)
	{
		SCOPED_TRACE(Profile.bShortRange);
		for (ANavigationPoint* N : {A1, A2, Door})
			N->OneSearchCost = 0;
		Me->AddRouteCostsOfOtherPawns(Profile.bShortRange);
		EXPECT_EQ(A1->OneSearchCost, Profile.RouteCost);
		EXPECT_EQ(A2->OneSearchCost, Profile.RouteCost);
		EXPECT_EQ(Door->OneSearchCost, 0) << "past the route's end, and the dead pawn's";
	}
	// A point the walker has claimed near itself costs 10000 more; one
	// farther than 200 across costs nothing.
	for (ANavigationPoint* N : {A1, A2, Door})
		N->OneSearchCost = 0;
	// An empty first entry leaves the walker without a route, so what is charged next comes from
	// the claim alone.
	C->RoutePath[0] = nullptr;
	Walker->ClaimedNavPoint = A1;
	// 199 across is inside the limit of 200, and the 500 of height does not count.
	Walker->Location = A1->Location + FVector(199.f, 0.f, 500.f);
	Me->AddRouteCostsOfOtherPawns(1);
	EXPECT_EQ(A1->OneSearchCost, 10000);
	// 150 on both axes is about 212 across, beyond the limit, although each axis alone is within
	// it.
	Walker->Location = A1->Location + FVector(150.f, 150.f, 0.f);
	Me->AddRouteCostsOfOtherPawns(1);
	// Costs add up on the point and were not reset, so the same 10000 means the second call added
	// nothing.
	EXPECT_EQ(A1->OneSearchCost, 10000);
	for (ANavigationPoint* N : {A1, A2, Door})
		N->OneSearchCost = 0;
	Walker->ClaimedNavPoint = nullptr;
}

TEST_F(JexPawnQueries, StandingLocationAndTheBobbedEye)
{
	AjexPawn* Me = Pawn("Standing");
	// The class defaults hold the full standing height that a lowered pawn is compared with.
	const AActor* Defaults = (const AActor*)AjexPawn::GetClassObject()->GetDefaultObject();
	Me->CollisionHeight = Defaults->CollisionHeight - 20.f;
	const FVector Standing = Me->GetStandingLocation();
	// The location is the middle of the collision cylinder, so it rises by the 20 the half height
	// has lost.
	EXPECT_FLOAT_EQ(Standing.Z, Me->Location.Z + 20.f);
	Me->EyeHeight = 30.f;
	Me->ViewBobOffset = FVector(1.f, 2.f, 3.f);
	const FVector Eye = Me->GetBobbedEyeOffset();
	EXPECT_FLOAT_EQ(Eye.X, 1.f);
	EXPECT_FLOAT_EQ(Eye.Y, 2.f);
	// The bob's height is added to the eye height: 30 + 3.
	EXPECT_FLOAT_EQ(Eye.Z, 33.f);
	Me->CollisionHeight = Defaults->CollisionHeight;
}
