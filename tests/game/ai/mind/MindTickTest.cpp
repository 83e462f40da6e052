// The mind's per-frame work on the loaded mission: the level's timer queue
// (one mind's timer a level tick), the sweep, the view thresholds, the
// German sight rule, the unit's alert and the enemy-less facing policy.
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/InfantrySides.h"
#include "game/squads/Unit.h"
#include "tests/game/ai/mind/MindFixture.h"

#include <vector>

namespace
{
	// Works with the level's real timer queue, which the mission's own minds share. The queue is
	// set aside for each test and put back, so that no other mind takes a turn the test expects
	// for its own.
	class MindTick : public FMindTest
	{
	protected:
		TArray<AActor*> QueueBefore;
		void SetUp() override
		{
			FMindTest::SetUp();
			QueueBefore = World.Level->TimerQueue;
			World.Level->TimerQueue.Empty();
			NewLevelTick();
		}
		void TearDown() override
		{
			World.Level->TimerQueue = QueueBefore;
			NewLevelTick();
			// Cleared here rather than in the alert test, so that it is off again even when that
			// test stops at a failed assertion.
			World.Info->MindRuleFlags &= ~ALevelInfo::bShareAlert;
			FMindTest::TearDown();
		}
		// What the level does before its actors tick.
		void NewLevelTick()
		{
			// Both counts hold for one level tick. UpdateTimer is called directly in these tests,
			// so the counts must be cleared by hand or a later tick would seem to have had its
			// turn.
			World.Level->TimerFiredCount = 0;
			World.Level->TimerQueuedCount = 0;
		}
		// A mind whose looping timer of 1 s is Counter into its period;
		// the queue its first tick joined is left.
		AMind* TimedMind(const TCHAR* Name, FLOAT Counter)
		{
			AMind* M = Mind(Pawn(Name));
			M->TimerInterval = 1.f;
			M->TimerCounter = Counter;
			M->ActorFlags2 |= AActor::bLoopTimer;
			// The script's global timer keeps the rate it finds.
			M->GlobalTimerInterval = 1.f;
			// Emptied last, because making the mind ticks it once and may leave it waiting in the
			// queue.
			World.Level->TimerQueue.Empty();
			NewLevelTick();
			return M;
		}
	};
}

TEST_F(MindTick, MindsDueInOneTickFireInSuccessiveTicksInTheOrderTheyCameDue)
{
	std::vector<AMind*> Minds;
	const TCHAR* Names[] = {"Due0", "Due1", "Due2", "Due3", "Due4", "Due5", "Due6", "Due7", "Due8", "Due9"};
	// All ten become due in the first tick, at 0.95 + 0.1 = 1.05, so nothing but their order in
	// the queue decides who fires when.
	for (const TCHAR* Name : Names)
		Minds.push_back(TimedMind(Name, 0.95f));
	std::vector<INT> FiredAt(Minds.size(), -1);
	std::vector<FLOAT> CounterAtFire(Minds.size(), 0.f);
	// Ten ticks give each mind its turn; two more let the early minds come due again.
	for (INT Tick = 0; Tick < 12; Tick++)
	{
		NewLevelTick();
		for (size_t i = 0; i < Minds.size(); i++)
		{
			const INT FiredBefore = World.Level->TimerFiredCount;
			// The counter as it would stand without firing. For the first mind that is 1.05 and
			// 0.05 is left, so firing took exactly one period.
			const FLOAT CounterBefore = Minds[i]->TimerCounter + 0.1f;
			Minds[i]->UpdateTimer(0.1f);
			// Only the first firing is noted: the first mind is due a second time at tick 10,
			// which must not overwrite its 0.
			if (FiredAt[i] < 0 && World.Level->TimerFiredCount > FiredBefore)
			{
				EXPECT_NEAR(CounterBefore - Minds[i]->TimerCounter, 1.f, 1e-4f) << "one period taken";
				FiredAt[i] = Tick;
				CounterAtFire[i] = CounterBefore;
			}
		}
		EXPECT_LE(World.Level->TimerFiredCount, 1) << "tick " << Tick;
	}
	for (size_t i = 0; i < Minds.size(); i++)
		EXPECT_EQ(FiredAt[i], (INT)i) << "mind " << i;
	// The last waited nine ticks, past a second period, and fired once:
	// the missed period is dropped.
	EXPECT_NEAR(CounterAtFire[9], 1.95f, 1e-4f);

	// A lone mind due fires in the same tick.
	AMind* Lone = TimedMind("LoneDue", 0.95f);
	// A fresh tick with an empty queue, so the mind has nobody to wait for.
	NewLevelTick();
	Lone->UpdateTimer(0.1f);
	EXPECT_EQ(World.Level->TimerFiredCount, 1);
}

TEST_F(MindTick, ARateOfZeroTakesEveryTurnItGetsAndNeverLowersItsCounter)
{
	AMind* A = TimedMind("ZeroA", 0.f);
	AMind* B = TimedMind("ZeroB", 0.f);
	A->TimerInterval = B->TimerInterval = 0.f;
	A->GlobalTimerInterval = B->GlobalTimerInterval = 0.f;
	INT FiredA = 0, FiredB = 0;
	for (INT Tick = 0; Tick < 6; Tick++)
	{
		NewLevelTick();
		A->UpdateTimer(0.5f);
		// The level keeps one count for both minds; reading it between the two updates separates
		// A's firing from B's.
		const INT AfterA = World.Level->TimerFiredCount;
		B->UpdateTimer(0.5f);
		FiredA += AfterA;
		FiredB += World.Level->TimerFiredCount - AfterA;
		EXPECT_EQ(World.Level->TimerFiredCount, 1) << "one turn a tick, tick " << Tick;
	}
	EXPECT_EQ(FiredA, 3);
	EXPECT_EQ(FiredB, 3) << "the two take turns";
	// Firing takes away a period of 0, so the counter is simply the time passed, 6 * 0.5 = 3.
	EXPECT_FLOAT_EQ(A->TimerCounter, 3.f);
	EXPECT_FLOAT_EQ(B->TimerCounter, 3.f);
}

TEST_F(MindTick, TheSweepRunsItsLegOutAndBackAndAZeroPeriodHoldsItsStart)
{
	AMind* M = Mind(Pawn("Sweeper"));
	AActor* From = Make<AActor>("SweepFromPoint");
	AActor* To = Make<AActor>("SweepToPoint");
	AActor* Aim = Make<AActor>("SweepAimPoint");
	ASSERT_TRUE(From && To && Aim);
	// The leg runs 400 units along X from 700 to 1100, and with a period of 2 s the aim actor
	// covers 200 a second.
	From->Location = FVector(700.f, 300.f, 100.f);
	To->Location = FVector(1100.f, 300.f, 100.f);
	M->SweepFrom = From;
	M->SweepTo = To;
	M->SweepAimActor = Aim;
	M->MindFlags |= AMind::bScriptedEnemy;
	M->SweepMode = 2;
	M->SweepPeriod = 2.f;
	// The sign tells the way: 1 from SweepFrom to SweepTo, -1 back.
	M->SweepDirection = 1;
	M->SweepStartTime = 10.f;
	struct
	{
		FLOAT Time;
		FLOAT X;
		INT Direction;
	} Steps[] = {
		{11.f, 900.f, 1},    // halfway out
		{12.f, 1100.f, 1},   // the leg's end (t = period, no turn yet)
		{12.5f, 1100.f, -1}, // past it: turned, from the new end
		{13.5f, 900.f, -1},  // halfway back
	};
	// The steps depend on each other. The turn is noticed at 12.5 and the way back counts from
	// that moment, not from 12, so one second later the actor is at 1100 - 200 = 900.
	for (const auto& Step : Steps)
	{
		World.Info->TimeSeconds = World.Level->TimeSeconds = Step.Time;
		EXPECT_TRUE(M->NativeTick(0.f));
		EXPECT_NEAR(Aim->Location.X, Step.X, 0.5f) << "at " << Step.Time;
		EXPECT_EQ(M->SweepDirection, Step.Direction) << "at " << Step.Time;
	}
	// A period of 0 holds the aim actor at SweepFrom, never at a NaN place.
	M->SweepPeriod = 0.f;
	// With no time passed and no period the fraction would be 0 / 0. The actor is put at SweepFrom
	// even though the direction is still -1 from the steps above.
	M->SweepStartTime = World.Info->TimeSeconds;
	M->NativeTick(0.f);
	EXPECT_NEAR(Aim->Location.X, 700.f, 0.5f);
	// A NaN is unequal to itself, so this fails for a NaN alone.
	EXPECT_EQ(Aim->Location.Y, Aim->Location.Y);
}

TEST_F(MindTick, ViewThresholdsSinkToTheirDefaultsAndPolicyFourWithoutEnemyFallsToOne)
{
	AMind* M = Mind(Pawn("Relaxer"));
	const AMind* Defaults = (const AMind*)AMind::GetClassObject()->GetDefaultObject();
	M->ViewDotFarMax = 0.6f;
	M->ViewDotNearMax = 0.9f;
	M->ViewDotFar = Defaults->ViewDotFar + 0.3f;
	M->ViewDotNear = Defaults->ViewDotNear;
	// 0.4 s at 0.25 a second lowers the threshold by 0.1, from 0.3 above the default to 0.2 above
	// it.
	M->NativeTick(0.4f);
	EXPECT_NEAR(M->ViewDotFar, Defaults->ViewDotFar + 0.2f, 1e-5f) << "0.25 a second";
	EXPECT_FLOAT_EQ(M->ViewDotNear, Defaults->ViewDotNear) << "at its default it stays";
	// Two seconds would take 0.5 where only 0.2 is left, so the value stops at the default.
	M->NativeTick(2.f);
	EXPECT_FLOAT_EQ(M->ViewDotFar, Defaults->ViewDotFar) << "never below the default";
	M->ViewDotFar = 0.95f;
	// Sinking alone would give 0.95 - 0.025 = 0.925; the maximum of 0.6 then cuts it down.
	M->NativeTick(0.1f);
	EXPECT_FLOAT_EQ(M->ViewDotFar, 0.6f) << "never above the maximum";
	M->MindFlags |= AMind::bKeepViewThresholds;
	M->ViewDotFar = 0.5f;
	M->NativeTick(1.f);
	EXPECT_FLOAT_EQ(M->ViewDotFar, 0.5f) << "kept";

	M->Enemy = nullptr;
	// Policy 4 faces the enemy, and there is none.
	M->FacingPolicy = 4;
	M->NativeTick(0.1f);
	EXPECT_EQ(M->FacingPolicy, 1);
	EXPECT_EQ(M->Focus, nullptr);
	// The soldier is taken from the pawn again on each tick, so losing the pawn clears him too
	// instead of leaving an old pointer behind.
	M->Pawn = nullptr;
	EXPECT_FALSE(M->NativeTick(0.1f)) << "no pawn, no soldier";
	EXPECT_EQ(M->SoldierPawn, nullptr);
}

TEST_F(MindTick, AGermanUnderBothAwarenessRulesSeesOnlyTheAwarenessRadiusUntilHeKnowsATarget)
{
	auto* German = Soldier<AInfantryGermany>("AwareGerman", 2);
	AMind* M = Mind(German);
	// Taken from the pawn's own class, whose defaults are what the mind restores.
	const APawn* Defaults = (const APawn*)German->GetClass()->GetDefaultObject();
	ASSERT_NE(Defaults->SightRange, 0.f);
	World.Info->LevelFlags |= ALevelInfo::bAwarenessRule1 | ALevelInfo::bAwarenessRule2;
	World.Info->AwarenessSightRadius = 500.f;
	// He knows no target yet (his mind's first timer may have looked at a
	// rifleman of the mission in his view).
	M->TargetQueue.Empty();
	M->NativeTick(0.1f);
	EXPECT_FLOAT_EQ(German->SightRange, 500.f);
	// A tenth of the cosine: while his sight is cut to the awareness radius, the German's view
	// cone is also widened, given a positive default.
	EXPECT_FLOAT_EQ(German->ViewConeCos, Defaults->ViewConeCos / 10.f);
	Queue(M, Pawn("AwareTarget", 1));
	M->NativeTick(0.1f);
	EXPECT_FLOAT_EQ(German->SightRange, Defaults->SightRange) << "the first target gives the default sight back";
	EXPECT_FLOAT_EQ(German->ViewConeCos, Defaults->ViewConeCos);
	// Without the rules a lowered sight is raised to the default.
	World.Info->LevelFlags &= ~(ALevelInfo::bAwarenessRule1 | ALevelInfo::bAwarenessRule2);
	// The target is still queued, but the rise does not depend on that first contact: a range of
	// 100 is lifted on the next tick.
	German->SightRange = 100.f;
	M->NativeTick(0.1f);
	EXPECT_FLOAT_EQ(German->SightRange, Defaults->SightRange);
}

TEST_F(MindTick, AnAlertSpreadsToTheUnitsOtherLivingMembersOnce)
{
	AUnit* Unit = Make<AUnit>("AlertUnit");
	ASSERT_NE(Unit, nullptr);
	AjexPawn* Pawns[] = {Pawn("Alerter", 2), Pawn("AlertedA", 2), Pawn("AlertedB", 2), Pawn("AlertedDead", 2)};
	AMind* Minds[4];
	for (INT i = 0; i < 4; i++)
	{
		Minds[i] = Mind(Pawns[i]);
		Pawns[i]->Unit = Unit;
		Unit->Members[i] = Pawns[i];
		// -1 marks a mind that is not alerted. The stamp of 5 given to the first mind below is
		// then recognisable wherever it is copied.
		Minds[i]->AlertStamp = -1;
		Minds[i]->AlertCount = 5;
	}
	Pawns[3]->Health = 0;
	Unit->MemberCount = 40; // walked as its six slots
	Unit->UnitFlags &= ~AUnit::bUnitAlerted;
	APawn* Foe = Pawn("AlertFoe", 1);
	World.Info->MindRuleFlags |= ALevelInfo::bShareAlert;
	// Tried before anyone is alerted, since the unit's bit, once set, would stop any spreading and
	// hide the result.
	Minds[1]->NativeTick(0.1f);
	EXPECT_FALSE(Unit->UnitFlags & AUnit::bUnitAlerted) << "a mind not alerted alerts no one";
	EXPECT_FALSE(Minds[1]->ControllerFlags & AController::bMindAlerted);
	Minds[0]->AlertStamp = 5;
	Minds[0]->AlertInstigator = Foe;
	// Only the alerter ticks. The others get the stamp, the instigator and the queued target
	// during this one call, without a tick of their own.
	Minds[0]->NativeTick(0.1f);
	EXPECT_TRUE(Minds[0]->ControllerFlags & AController::bMindAlerted);
	EXPECT_TRUE(Unit->UnitFlags & AUnit::bUnitAlerted);
	for (INT i : {1, 2})
	{
		EXPECT_EQ(Minds[i]->AlertStamp, 5) << i;
		EXPECT_EQ(Minds[i]->AlertInstigator, Foe) << i;
		EXPECT_EQ(Minds[i]->FindTargetInQueue(Foe), 0) << "told through SeePlayer, " << i;
	}
	EXPECT_EQ(Minds[3]->AlertStamp, -1) << "the dead are not told";
	EXPECT_EQ(Minds[0]->FindTargetInQueue(Foe), -1) << "nor the alerter himself";
	// Once alerted, the unit spreads nothing more.
	Minds[1]->AlertStamp = -1;
	// A second spread would write 5 over the -1 just set; the unit's bit prevents it, although the
	// alerter is still alerted.
	Minds[0]->NativeTick(0.1f);
	EXPECT_EQ(Minds[1]->AlertStamp, -1);
	for (INT i = 0; i < 4; i++)
		Unit->Members[i] = nullptr;
	Unit->MemberCount = 0;
}

TEST_F(MindTick, TheStaticMindsTickSweepsFacesAndRecoversOnly)
{
	AjexPawn* P = Pawn("StaticTicker", 2);
	auto* S = Control<AStaticMind>(P);
	ASSERT_NE(S, nullptr);
	Tune(S);
	AActor* From = Make<AActor>("StaticSweepFrom");
	AActor* To = Make<AActor>("StaticSweepTo");
	AActor* Aim = Make<AActor>("StaticSweepAim");
	From->Location = FVector(700.f, 300.f, 100.f);
	To->Location = FVector(1100.f, 300.f, 100.f);
	S->SweepFrom = From;
	S->SweepTo = To;
	S->SweepAimActor = Aim;
	S->SweepMode = 2;
	S->SweepPeriod = 2.f;
	S->SweepDirection = 1;
	// One second into a period of 2 s at time 10, so the aim actor is expected halfway, at 900.
	S->SweepStartTime = 9.f;
	S->MindFlags &= ~AMind::bScriptedEnemy;
	S->FacingPolicy = 4;
	S->Enemy = nullptr;
	// A plain mind's tick of one second would lower this by up to 0.25.
	S->ViewDotFar = 0.9f;
	S->ViewDotFarMax = 1.f;
	for (FLOAT& Rate : P->FatigueRecoveryRates)
		Rate = 0.1f;
	// If moving cost anything here, a rate of 1 at this speed would outweigh the recovery of 0.1
	// and 0.5 would not sink to 0.4.
	P->MoveFatigueRate = 1.f;
	P->Velocity = FVector(300.f, 0.f, 0.f);
	S->Fatigue = 0.5f;
	World.Info->TimeSeconds = World.Level->TimeSeconds = 10.f;
	S->NativeTickSM(1.f);
	EXPECT_EQ(S->SoldierPawn, P);
	EXPECT_NEAR(Aim->Location.X, 900.f, 0.5f) << "the sweep runs without a scripted enemy";
	EXPECT_EQ(S->FacingPolicy, 1);
	EXPECT_NEAR(S->Fatigue, 0.4f, 1e-5f) << "recovery only, no cost of moving";
	EXPECT_FLOAT_EQ(S->ViewDotFar, 0.9f) << "no relaxation";
	// Without the bit a second tick would recover another 0.1, down to 0.3.
	S->MindFlags |= AMind::bSkipStaticTick;
	S->NativeTickSM(1.f);
	EXPECT_NEAR(S->Fatigue, 0.4f, 1e-5f) << "skipped";
}

TEST_F(MindTick, TheTickPausesOffstageInAStandaloneGameAndTheWatchedPawnAlarmsAsItRunsOff)
{
	AjexPawn* P = Pawn("PausedSoldier", 2);
	AMind* M = Mind(P);
	P->ActorFlags2 |= AActor::bSkipTickWhenUnseen;
	P->Physics = AActor::PHYS_None;
	// Last drawn 6 s ago, which is long enough to pause; 4 s, tried below, is not. The pawn's bit
	// and a standalone game (mode 0) are set too.
	P->LastRenderedTime = World.Level->TimeSeconds - 6.f;
	World.Info->NetPlayMode = 0;
	EXPECT_TRUE(M->IsPausedUnseen());
	World.Info->NetPlayMode = 1;
	EXPECT_FALSE(M->IsPausedUnseen()) << "network play";
	World.Info->NetPlayMode = 0;
	P->LastRenderedTime = World.Level->TimeSeconds - 4.f;
	EXPECT_FALSE(M->IsPausedUnseen()) << "seen 4 s ago";
	P->ActorFlags2 &= ~AActor::bSkipTickWhenUnseen;

	NextSpot();
	AjexPawn* Watched = Pawn("WatchedPawn", 1);
	M->MonitoredPawn = Watched;
	// The range is kept squared: 150 * 150 = 22500 stands for 150 units.
	M->MonitorRange = 150.f * 150.f;
	M->MonitorOrigin = Watched->Location;
	Watched->GroundSpeed = 100.f;
	const FVector Away = Watched->Location - P->Location;
	const FLOAT Apart = Away.Size();
	// A quarter of the squared range is half the distance, 75. The pawn must lie between 75 and
	// 150 so that his movement, and not the distance alone, decides the first three answers.
	ASSERT_GT(Apart, 75.f) << "beyond a quarter of the squared watch distance";
	ASSERT_LT(Apart, 150.f) << "within the watch distance";
	Watched->Velocity = FVector(0.f, 0.f, 0.f);
	EXPECT_FALSE(M->MonitoredPawnAlarms()) << "still, near its start";
	// Dividing by Apart makes Away a unit direction, so he moves at 20 a second: 400 squared,
	// against 0.6 * 100 = 60.
	Watched->Velocity = Away * (20.f / Apart);
	EXPECT_TRUE(M->MonitoredPawnAlarms()) << "running off, its squared speed above 0.6 of its ground speed";
	Watched->Velocity = Away * (-20.f / Apart);
	EXPECT_FALSE(M->MonitoredPawnAlarms()) << "running toward the mind's pawn";
	// He stands more than 75 units off, beyond the new range of 40, so he raises the alarm even
	// standing still.
	M->MonitorRange = 40.f * 40.f;
	Watched->Velocity = FVector(0.f, 0.f, 0.f);
	EXPECT_TRUE(M->MonitoredPawnAlarms()) << "beyond the watch distance";
	M->MonitoredPawn = nullptr;
}
