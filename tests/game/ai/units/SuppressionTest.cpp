// The unit AI's suppression, assault and tick on the loaded mission: the
// recovery rates and the rally, the end time, the clamp, ignoring
// suppression, the infantry's fallback after an assault, the enemy-unit
// memory, the tick's early end for an empty unit, the alert tally, the
// clock of the unit icon, and the timer's rate by its script name.
#include "game/ai/mind/Mind.h"
#include "game/icons/UnitIcon.h"
#include "tests/game/ai/units/UnitAIFixture.h"

namespace
{
	// Drives the unit controller one step at a time: each test sets fields of the unit, its
	// controller and the world clock by hand, calls a single function, and reads the effect off
	// the unit, its icon or a member's mind. The clock moves only when a test assigns TimeSeconds,
	// so expected times are exact. EnemyUnit supplies the opponent, whose one soldier's Health
	// decides whether that unit still counts. Most tests unlink what they attached to the shared
	// Unit before they end.
	struct UnitAISuppression : public FUnitAITest
	{
		// An enemy unit of one living soldier, bound for Destination.
		AUnit* EnemyUnit(const TCHAR* Name, UActorLite* Destination)
		{
			AUnit* Enemy = Make<AUnit>(Name);
			Enemy->Members[0] = Pawn((std::string(Name) + "Soldier").c_str(), 1);
			Enemy->MemberCount = 1;
			Enemy->Destination = Destination;
			return Enemy;
		}
	};
}

// A level of 1 or more is suppressed and recovers at the slower table's rates; below 1 the other
// table applies. States 0 to 2 use their own entry, 3 and 4 the last, and a higher state the
// first.
TEST_F(UnitAISuppression, RecoveryByStateRalliesBelowOneAndStampsTheEnd)
{
	// The script's defaults: 0.5, 0.4, 0.3, 0.2 and 0.25, 0.2, 0.15, 0.1.
	ASSERT_FLOAT_EQ(Controller->RecoveryRates[0], 0.5f);
	ASSERT_FLOAT_EQ(Controller->SuppressedRecoveryRates[3], 0.1f);
	// Raised from 0.25 so that the first case crosses 1 in one step: 1.2 - 0.5 * 0.5 = 0.95, which
	// rallies to 0. At 0.25 it would be 1.075 and still suppressed.
	Controller->SuppressedRecoveryRates[0] = 0.5f;
	const struct
	{
		const char* What;
		BYTE State;
		FLOAT Before, DeltaTime;
		FLOAT After;
		// The end is stamped when a level above 0 comes out below 0.0001, even if it was already
		// under that limit before the step.
		bool bEndStamped;
	} Cases[] = {
		{"1.2 at 0.5 a second over 0.5 s rallies to 0 at once", 0, 1.2f, 0.5f, 0.f, true},
		{"state 1, not suppressed: 0.4 a second", 1, 0.8f, 0.5f, 0.6f, false},
		{"state 2, suppressed: 0.15 a second", 2, 1.5f, 1.f, 1.35f, false},
		{"states 3 and 4 share a rate", 4, 0.5f, 1.f, 0.3f, false},
		{"a state above 4 takes the first", 7, 0.5f, 0.5f, 0.25f, false},
		{"0.00005 falling below 0.0001 stamps the end", 0, 0.00005f, 0.00001f, 0.000045f, true},
		{"from 0 the end is not stamped", 0, 0.f, 1.f, 0.f, false},
		{"above 2 is clamped to 2", 0, 2.5f, 0.f, 2.f, false},
	};
	World.Info->TimeSeconds = 42.f;
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		Unit->UnitState = C.State;
		Controller->SuppressionLevel = C.Before;
		// -1 cannot be mistaken for the clock's 42, so an end left unstamped shows.
		Controller->SuppressionEndTime = -1.f;
		// Any location but zero, so that the rally's clearing of it can be told from no change.
		Controller->SuppressionLocation = FVector(1.f, 2.f, 3.f);
		Controller->TickSuppression(C.DeltaTime);
		// The tolerance has to stay below the smallest step in the table, 0.5 * 0.00001 =
		// 0.000005.
		EXPECT_NEAR(Controller->SuppressionLevel, C.After, 1e-6f);
		EXPECT_EQ(Controller->SuppressionEndTime, C.bEndStamped ? 42.f : -1.f);
		// The location is cleared only on the way down through 1; a level that starts below 1
		// leaves it alone.
		const bool bRallied = C.Before >= 1.f && C.After < 1.f;
		EXPECT_EQ(Controller->SuppressionLocation == FVector(0.f, 0.f, 0.f), bRallied);
		EXPECT_EQ(Controller->IsSuppressed() != 0, C.After >= 1.f);
		EXPECT_EQ(Unit->IsSuppressed(), C.After >= 1.f) << "the unit asks its controller";
	}
}

// The end of the span is included: 5 seconds from 10 still hold at 15 but not at 15.5. A duration
// of 0 never holds, not even at the very moment it starts.
TEST_F(UnitAISuppression, IgnoringSuppressionNeedsADurationAndHoldsForIt)
{
	const struct
	{
		FLOAT Duration, Since, Now;
		bool Expected;
	} Cases[] = {{0.f, 10.f, 10.f, false}, {0.f, 10.f, 5.f, false}, {5.f, 10.f, 15.f, true}, {5.f, 10.f, 15.5f, false}, {5.f, 10.f, 12.f, true}};
	for (const auto& C : Cases)
	{
		Controller->IgnoreSuppressionDuration = C.Duration;
		Controller->IgnoreSuppressionTime = C.Since;
		World.Info->TimeSeconds = C.Now;
		EXPECT_EQ(Controller->IgnoresSuppression() != 0, C.Expected) << C.Duration << " " << C.Now;
	}
	// The qualified call bypasses the override and asks the base class, which says no although the
	// last case's 5 seconds from 10 are still running at 12.
	EXPECT_FALSE(Controller->AUnitControllerAI::IgnoresSuppression());
}

// Distances are measured from the enemy unit's destination, ignoring height. A fallback 1000 away
// is taken outright; for those nearer or farther in the table, the nearest point to the leader
// wins if it is no farther from the enemy than the fallback.
TEST_F(UnitAISuppression, TheFallbackAfterAnAssaultKeepsTheBandElseTheNearerPoint)
{
	// The leader stands on a point of the map: it is the nearest point.
	ANavigationPoint* Near = World.Point("PathNodeB2");
	ASSERT_NE(Near, nullptr);
	AjexPawn* Leader = Pawn("FallbackLeader", Near->Location + FVector(5.f, 0.f, 0.f), 2);
	Unit->Leader = Leader;
	Unit->Members[0] = Leader;
	Unit->MemberCount = 1;
	// This puts the nearest point 200 from the enemy's destination, the figure the cases are
	// weighed against: 300 and 2500 lose to it, 150 and 0 do not.
	UActorLite* EnemyDest = Record(Near->Location + FVector(200.f, 0.f, 0.f));
	Unit->EnemyUnit = EnemyUnit("FallbackEnemy", EnemyDest);
	const struct
	{
		const char* What;
		FVector FallbackFromEnemy;
		bool bToNearest;
	} Cases[] = {
		{"1000 away: always the fallback", FVector(1000.f, 0.f, 0.f), false},
		{"300 away: the nearest point, 200 away, is no farther", FVector(0.f, 300.f, 0.f), true},
		{"2500 away: the nearest point", FVector(-2500.f, 0.f, 0.f), true},
		{"150 away: the nearest point is farther", FVector(150.f, 0.f, 0.f), false},
		{"1000 straight up is 0 away: the nearest point is farther", FVector(0.f, 0.f, 1000.f), false},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		UActorLite* Fallback = Record(EnemyDest->Location + C.FallbackFromEnemy);
		Controller->FollowDestination = Fallback;
		// Cleared for each case so that the destination checked below can only come from this
		// StopAssault.
		Unit->Destination = nullptr;
		// StopAssault clears the flag and moves nothing without it, so every case has to set it
		// again.
		Controller->UnitAIFlags |= AUnitControllerAI::bAssaulting;
		Controller->StopAssault();
		EXPECT_FALSE(Controller->UnitAIFlags & AUnitControllerAI::bAssaulting);
		EXPECT_EQ(Unit->Destination, C.bToNearest ? (UActorLite*)Near : Fallback);
	}
	// No assault on: only the stop. A beaten enemy ends it unmoved; so does
	// a unit without a leader fall back to its last destination.
	Unit->Destination = nullptr;
	Controller->StopAssault();
	EXPECT_EQ(Unit->Destination, nullptr);
	// With its only soldier at 0 health the enemy unit is beaten, and the assault ends without a
	// new destination.
	Unit->EnemyUnit->Members[0]->Health = 0;
	Controller->UnitAIFlags |= AUnitControllerAI::bAssaulting;
	Controller->StopAssault();
	EXPECT_EQ(Unit->Destination, nullptr);
	Unit->EnemyUnit->Members[0]->Health = 100;
	Unit->Leader = nullptr;
	// At 2500 the table above chose the nearest point; without a leader to measure from, the
	// fallback is kept.
	Controller->FollowDestination = Record(EnemyDest->Location + FVector(2500.f, 0.f, 0.f));
	Controller->UnitAIFlags |= AUnitControllerAI::bAssaulting;
	Controller->StopAssault();
	EXPECT_EQ(Unit->Destination, Controller->FollowDestination);
	Unit->EnemyUnit = nullptr;
	Unit->Members[0] = nullptr;
	Unit->MemberCount = 0;
}

// Noting a soldier records his unit with the current time, on this controller and on the parent
// unit's. A unit already listed only has its time renewed.
TEST_F(UnitAISuppression, EnemyUnitsAreRememberedUpTheParentsAndForgottenInOneSweep)
{
	AUnit* Seen = EnemyUnit("RememberedEnemy", nullptr);
	AUnit* Beaten = EnemyUnit("BeatenEnemy", nullptr);
	Beaten->Members[0]->Health = 0;
	AUnit* Parent = Make<AUnit>("RememberingParent");
	auto* ParentController = Make<AUnitControllerAI>("RememberingParentCtrl");
	ParentController->Unit = Parent;
	// The parent's controller is reached by way of the parent unit, so the link is needed in this
	// direction too.
	Parent->UnitController = ParentController;
	Unit->ParentUnit = Parent;
	World.Info->TimeSeconds = 100.f;
	auto* Soldier = (AjexPawn*)Seen->Members[0];
	// The note is taken from the soldier's Unit, not from the unit's member list, so this must be
	// set first.
	Soldier->Unit = Seen;
	Controller->NoteTargetUnit(Soldier);
	World.Info->TimeSeconds = 101.f;
	Controller->NoteTargetUnit(Soldier);
	ASSERT_EQ(Controller->EnemyUnitsSeen.Num, 1) << "one entry a unit";
	EXPECT_EQ(Controller->EnemyUnitsSeen[0].Time, 101.f);
	ASSERT_EQ(ParentController->EnemyUnitsSeen.Num, 1);
	EXPECT_EQ(ParentController->EnemyUnitsSeen[0].Unit, Seen);

	// Stale entries at the front and between: every one goes at once.
	Controller->EnemyUnitsSeen.Empty();
	// At clock 101 these are, in order: no unit, 21 seconds old, beaten, fresh, and 15.1 seconds
	// old. Only the fourth may stay. Three stale entries in a row would expose a sweep that steps
	// over the entry following a removed one.
	for (const FEnemyUnitSeen& E : {FEnemyUnitSeen{nullptr, 101.f}, FEnemyUnitSeen{Seen, 80.f}, FEnemyUnitSeen{Beaten, 101.f},
			 FEnemyUnitSeen{Seen, 101.f}, FEnemyUnitSeen{Seen, 85.9f}})
		Controller->EnemyUnitsSeen.AddItem(E);
	Controller->ForgetStaleEnemyUnits();
	ASSERT_EQ(Controller->EnemyUnitsSeen.Num, 1);
	EXPECT_EQ(Controller->EnemyUnitsSeen[0].Time, 101.f);
	Unit->ParentUnit = nullptr;
	Parent->UnitController = nullptr;
	ParentController->Unit = nullptr;
	ParentController->EnemyUnitsSeen.Empty();
	Soldier->Unit = nullptr;
}

TEST_F(UnitAISuppression, TheTickOfAnEmptyUnitOnlyTakesItsIconAway)
{
	auto* Icon = Make<AInWorldUnitIcon>("EmptyUnitIcon");
	Icon->Unit = Unit;
	Unit->UnitIcon = Icon;
	Icon->IconFlags |= AInWorldIcon::bShouldShow;
	Controller->SuppressionLevel = 0.5f;
	// With the clock at 10 both the waypoint check and the sweep are overdue, so finding them
	// undone proves that the tick ended early.
	Controller->NextWaypointCheck = 0.f;
	Controller->NextEnemyUnitSweep = 0.f;
	// An entry without a unit is one that any sweep would drop.
	Controller->EnemyUnitsSeen.AddItem(FEnemyUnitSeen{nullptr, 0.f});
	World.Info->TimeSeconds = 10.f;
	Controller->TickNative2(1.f);
	EXPECT_FALSE(Icon->IconFlags & AInWorldIcon::bShouldShow);
	EXPECT_EQ(Controller->SuppressionLevel, 0.5f) << "no decay";
	EXPECT_EQ(Controller->NextWaypointCheck, 0.f) << "no waypoint check";
	EXPECT_EQ(Controller->EnemyUnitsSeen.Num, 1) << "no sweep";

	// With a member the tick runs on: the decay, the sweep, the icon over
	// the centroid at IconHeight, the alert tally under its level bit.
	AjexPawn* Member = Pawn("TickedMember", 2);
	AMind* Mind = Control<AMind>(Member);
	Unit->Members[0] = Member;
	Unit->MemberCount = 1;
	Mind->AlertTallyA = 3;
	Mind->AlertTallyB = 5;
	Mind->AlertStamp = 1;
	Mind->AlertValueB = Member;
	Icon->IconFlags |= AInWorldIcon::bShouldShow;
	Controller->NextAlertTally = 0.f;
	World.Info->LevelFlags &= ~ALevelInfo::bAlertTallyMode;
	Controller->TickNative2(1.f);
	// 0.5 less one second at 0.5 a second is exactly 0.
	EXPECT_FLOAT_EQ(Controller->SuppressionLevel, 0.f);
	EXPECT_EQ(Controller->EnemyUnitsSeen.Num, 0);
	// The check ran at 10 and set its next time one second on.
	EXPECT_FLOAT_EQ(Controller->NextWaypointCheck, 11.f);
	EXPECT_NEAR(Icon->Location.Z, Member->Location.Z + Controller->IconHeight, 0.5f);
	EXPECT_EQ(Mind->AlertStamp, 1) << "the tally waits for the level's bit";
	// Due again at once, so that the level's bit alone decides whether the next tick makes the
	// tally.
	Controller->NextAlertTally = 0.f;
	World.Info->LevelFlags |= ALevelInfo::bAlertTallyMode;
	Controller->TickNative2(0.1f);
	EXPECT_EQ(Mind->AlertStamp, 6);
	// Member was seeded in AlertValueB, and the tally hands it on as the instigator before both
	// counts start again from 0.
	EXPECT_EQ(Mind->AlertInstigator, Member);
	EXPECT_EQ(Mind->AlertTallyA, 0);
	EXPECT_EQ(Mind->AlertTallyB, 0);
	World.Info->LevelFlags &= ~ALevelInfo::bAlertTallyMode;
	Unit->Members[0] = nullptr;
	Unit->MemberCount = 0;
	Unit->UnitIcon = nullptr;
}

TEST_F(UnitAISuppression, TheClockShowsTheLevelAboveOrBelowOne)
{
	auto* Icon = Make<AInWorldUnitIcon>("ClockUnitIcon");
	Unit->UnitIcon = Icon;
	// 7 is only a marker; the 255 checked at the end must have been written by the update.
	Icon->ClockTintR = Icon->ClockTintG = Icon->ClockTintB = 7;
	const struct
	{
		FLOAT Level;
		INT Shown;
		bool bSuppressed;
	} Cases[] = {{1.5f, 50, true}, {0.5f, 50, false}, {2.f, 100, true}, {0.f, 0, false}, {0.999f, 99, false}};
	for (const auto& C : Cases)
	{
		Controller->SuppressionLevel = C.Level;
		Controller->UpdateSuppressionIndicator();
		EXPECT_EQ(Icon->DisplayedClock, C.Shown) << C.Level;
		EXPECT_EQ((Icon->SuppressionClockFlags & AInWorldUnitIcon::bClockSuppressed) != 0, C.bSuppressed) << C.Level;
	}
	EXPECT_EQ(Icon->ClockTintR, 255) << "tinted when first suppressed";
	Unit->UnitIcon = nullptr;
}

// Two fields answer to one name: script's TimerInterval is the controller's UnitTimerInterval,
// while the actor has a TimerInterval that really paces the timer. Timer carries the first over to
// the second.
TEST_F(UnitAISuppression, TheScriptsTimerIntervalIsTheControllersOwnAndTheTimerTakesIt)
{
	UProperty* Interval = FindField<UProperty>(Controller->GetClass(), "TimerInterval");
	ASSERT_NE(Interval, nullptr);
	EXPECT_EQ(Interval->Offset, (INT)offsetof(AUnitControllerAI, UnitTimerInterval));
	// Begin play started the actor's timer at the script's rate.
	EXPECT_FLOAT_EQ(Controller->UnitTimerInterval, 1.f);
	EXPECT_FLOAT_EQ(Controller->TimerInterval, 1.f);
	*(FLOAT*)((BYTE*)Controller + Interval->Offset) = 2.5f;
	// Writing at the script property's offset changes the controller's field, and the running
	// timer keeps its old rate until Timer is called.
	EXPECT_FLOAT_EQ(Controller->UnitTimerInterval, 2.5f);
	EXPECT_FLOAT_EQ(Controller->TimerInterval, 1.f) << "the actor's rate is its own";
	// A count other than 0, so that the restart with the new rate is visible.
	Controller->TimerCounter = 0.7f;
	Controller->Timer();
	EXPECT_FLOAT_EQ(Controller->TimerInterval, 2.5f);
	EXPECT_EQ(Controller->TimerCounter, 0.f);
	EXPECT_TRUE(Controller->ActorFlags2 & AActor::bLoopTimer);

	// An assault runs to the enemy unit's destination on each timer, and
	// ends with the enemy unit's last soldier.
	UActorLite* EnemyDest = Record(FVector(900.f, 300.f, 60.f));
	Unit->EnemyUnit = EnemyUnit("TimerEnemy", EnemyDest);
	Controller->UnitAIFlags |= AUnitControllerAI::bAssaulting;
	Controller->Timer();
	EXPECT_EQ(Unit->Destination, EnemyDest);
	Unit->EnemyUnit->Members[0]->Health = 0;
	Unit->Destination = nullptr;
	// The enemy's last soldier is dead, so this call drops the assault, and the cleared
	// destination stays empty.
	Controller->Timer();
	EXPECT_FALSE(Controller->UnitAIFlags & AUnitControllerAI::bAssaulting);
	EXPECT_EQ(Unit->Destination, nullptr);
	Unit->EnemyUnit = nullptr;
}
