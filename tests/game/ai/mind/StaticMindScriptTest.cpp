// The sample's sentry and his unit's other soldiers at first contact, on
// the loaded mission: German0's begin play gave him the static mind his map
// entry names, whose script keeps him at his post (his contact asks his
// navigation controller for no cover, his combat decides no destination,
// his tick is the static mind's reduced one) while the mind's script still
// runs the rest for him (he keeps the enemy and faces him); a unit's leader
// with an ordinary mind looks for cover and runs to it like any German.
#include "engine/actor/InfoActors.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/ai/sight/CornerPoint.h"
#include "game/squads/Unit.h"
#include "tests/game/ai/mind/MindFixture.h"

namespace
{
	using StaticMindScript = FMindTest;

	// Room A's side of the doorway, in both Germans' view.
	constexpr FVector FoeSpot(560.f, 256.f, 46.f);
}

TEST_F(StaticMindScript, TheSentryKeepsHisPostAndALeaderWithAnOrdinaryMindRunsForCover)
{
	auto* Sentry = Cast<AjexPawn>(World.Find("German0"));
	auto* Rifleman = Cast<AjexPawn>(World.Find("German1"));
	ASSERT_TRUE(Sentry && Rifleman && Sentry->Unit);
	ASSERT_EQ(Rifleman->Unit, Sentry->Unit);
	AUnit* Unit = Sentry->Unit;
	ASSERT_EQ(Unit->Leader, Sentry) << "the sentry leads his unit";
	ASSERT_EQ(Sentry->Controller->GetClass(), AStaticMind::GetClassObject()) << "the mind his map entry names";
	ASSERT_EQ(Rifleman->Controller->GetClass(), AMind::GetClassObject());
	AjexPawn* Foe = Pawn("SentryFoe", FoeSpot, 1);

	// German1 leads the unit in the sentry's place: the leader's rank keeps
	// no one at his post.
	Unit->Leader = Rifleman;
	const struct
	{
		AjexPawn* Soldier;
		bool bMoves;
	} Cases[] = {{Sentry, false}, {Rifleman, true}};
	const FName SetEnemy("SetEnemy", FNAME_Find), Decide("DecideCombatDestination", FNAME_Find);
	ASSERT_FALSE(SetEnemy.IsNone() || Decide.IsNone());
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Soldier->GetName());
		auto* M = Cast<AMind>(C.Soldier->Controller);
		ASSERT_NE(M, nullptr);
		ANavigationController* N = M->NavigationController;
		ASSERT_NE(N, nullptr) << "his begin play spawned one";
		// His first tick takes his pawn as soldier; the ordinary mind's
		// native tick raises a sight cut short to the soldier's default, the
		// static mind's reduced one leaves it.
		const FLOAT Sight = C.Soldier->SightRange;
		ASSERT_GT(Sight, 1.f);
		C.Soldier->SightRange = 1.f;
		M->TickAuthoritative(0.f);
		ASSERT_EQ(M->SoldierPawn, C.Soldier);
		EXPECT_FLOAT_EQ(C.Soldier->SightRange, C.bMoves ? Sight : 1.f);
		C.Soldier->SightRange = Sight;
		struct
		{
			APawn* NewEnemy;
			UBOOL bFlag;
		} Parms = {Foe, 0};
		M->SendEvent(SetEnemy, &Parms);
		EXPECT_EQ(M->Enemy, Foe) << "the mind's SetEnemy keeps the enemy";
		EXPECT_EQ(M->FacingPolicy, 4) << "and faces him";
		EXPECT_EQ((N->NavigationFlags & ANavigationController::bSeekCover) != 0, C.bMoves);
		EXPECT_EQ((N->NavigationFlags & ANavigationController::bCoverFromUnitCache) != 0, C.bMoves);
		EXPECT_EQ(N->NumThreats, C.bMoves ? 1 : 0);
		if (C.bMoves)
		{
			EXPECT_EQ(N->ThreatLocations[0], Foe->Location);
		}

		// In combat with no cover point held, the ordinary mind decides where
		// to go (its first decision spawns the path exclusion tracker);
		// the static mind decides nothing.
		const DWORD Seeking = N->NavigationFlags & ANavigationController::bSeekCover;
		N->NavigationFlags &= ~ANavigationController::bSeekCover;
		M->GotoState(FName("InCombat", FNAME_Find));
		ASSERT_TRUE(M->IsInState(FName("InCombat", FNAME_Find)));
		// The static mind's "InCombat" is its own, a child of the mind's.
		UState* InCombat = M->StateFrame ? M->StateFrame->StateNode : nullptr;
		UState* MindsInCombat = FindObject<UState>(AMind::GetClassObject(), "InCombat");
		ASSERT_TRUE(InCombat && MindsInCombat);
		EXPECT_EQ(InCombat == MindsInCombat, C.bMoves);
		if (!C.bMoves)
		{
			EXPECT_EQ(InCombat->Super, MindsInCombat);
		}
		M->SendEvent(Decide, nullptr);
		EXPECT_EQ(M->PathExclusionTracker != nullptr, C.bMoves);
		if (M->PathExclusionTracker)
			Made.push_back((AActor*)M->PathExclusionTracker);

		// His navigation controller's tick runs the cover search he asked
		// for: the leader claims a corner of his unit's cache that covers
		// him from the foe and runs there with cover; the sentry stays.
		C.Soldier->UnClaimNavPoint();
		N->NavigationFlags = (N->NavigationFlags & ~ANavigationController::bManeuvering) | Seeking;
		N->Tick(0, 0.1f);
		EXPECT_FALSE(N->NavigationFlags & ANavigationController::bSeekCover);
		EXPECT_EQ((N->NavigationFlags & ANavigationController::bManeuvering) != 0, C.bMoves);
		auto* Corner = Cast<ACornerPoint>(C.Soldier->ClaimedNavPoint);
		EXPECT_EQ(Corner != nullptr, C.bMoves) << "\"CoverFound\" claims the point";
		if (Corner)
		{
			EXPECT_TRUE(Corner->ProvidesCoverFrom(Foe->Location, AjexPawn::POSTURE_Crouched)) << Corner->GetName();
			EXPECT_EQ(N->Goal, Corner);
		}
	}
	Unit->Leader = Sentry;
}
