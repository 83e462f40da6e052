// The sample's mind script as the level runs it: "SeePlayer" queues a
// hostile pawn once and contacts it, and "Timer", once a prioritisation is
// due, runs the global timer, which makes the chosen target the mind's
// enemy, faces him and decides the state.
#include "engine/actor/InfoActors.h"
#include "game/ai/mind/Mind.h"
#include "game/squads/Unit.h"
#include "tests/game/ai/mind/MindFixture.h"

namespace
{
	using MindScript = FMindTest;
}

TEST_F(MindScript, SeeingAFoeQueuesAndContactsItAndTheTimerMakesItTheEnemy)
{
	AjexPawn* P = Pawn("ScriptSoldier", FVector(700.f, 250.f, 46.f), 2);
	AjexPawn* Foe = Pawn("ScriptFoe", FVector(1000.f, 250.f, 46.f), 1);
	AjexPawn* Friend = Pawn("ScriptFriend", FVector(850.f, 310.f, 46.f), 2);
	AMind* M = Mind(P);
	ASSERT_NE(M, nullptr);
	AUnit* Unit = Make<AUnit>("ScriptUnit");
	P->Unit = Unit;
	const FName SeePlayer("SeePlayer", FNAME_Find);
	ASSERT_FALSE(SeePlayer.IsNone());

	M->SendObjectEvent(SeePlayer, Friend);
	EXPECT_EQ(M->TargetQueue.Num, 0) << "a friend is no target";
	Friend->Health = 0;
	Friend->PawnTeam = 1;
	M->SendObjectEvent(SeePlayer, Friend);
	EXPECT_EQ(M->TargetQueue.Num, 0) << "nor a dead foe";

	World.Info->TimeSeconds = 10.5f;
	M->SendObjectEvent(SeePlayer, Foe);
	ASSERT_EQ(M->TargetQueue.Num, 1);
	const FTargetInfo& Record = M->TargetQueue[0];
	EXPECT_EQ(Record.Target, Foe);
	EXPECT_EQ(Record.bUncontacted, 0) << "contacted";
	EXPECT_FLOAT_EQ(Record.FirstContactTime, 10.5f);
	EXPECT_FLOAT_EQ(Record.Distance, 300.f) << "filled by InitTargetInfo";
	EXPECT_EQ(Record.LastKnownLocation, Foe->Location);
	World.Info->TimeSeconds = 11.f;
	M->SendObjectEvent(SeePlayer, Foe);
	ASSERT_EQ(M->TargetQueue.Num, 1) << "queued once";
	EXPECT_FLOAT_EQ(M->TargetQueue[0].LastContactTime, 11.f);
	EXPECT_FLOAT_EQ(M->TargetQueue[0].FirstContactTime, 10.5f);

	// Not due until a second past the last prioritisation; due after it.
	M->LastPrioritizeTime = 10.5f;
	M->SendEvent(FName("Timer", FNAME_Find), nullptr);
	EXPECT_EQ(M->Enemy, nullptr);
	World.Info->TimeSeconds = World.Level->TimeSeconds = 11.5f;
	M->SendEvent(FName("Timer", FNAME_Find), nullptr);
	EXPECT_EQ(M->Enemy, nullptr) << "a second exactly: not yet";
	World.Info->TimeSeconds = World.Level->TimeSeconds = 11.6f;
	M->SendEvent(FName("Timer", FNAME_Find), nullptr);
	EXPECT_EQ(M->CurrentTargetIndex, 0);
	EXPECT_EQ(M->Enemy, Foe) << "the global timer's SetEnemy";
	EXPECT_EQ(M->FacingPolicy, 4) << "faced";
	EXPECT_TRUE(M->IsInState(FName("InCombat", FNAME_Find))) << "DecideState with an enemy";
	EXPECT_FLOAT_EQ(M->TimerInterval, 0.5f) << "the global timer's loop";
	EXPECT_GT(M->TargetQueue[0].Priority, 0.f);
	P->Unit = nullptr;
}

// A soldier outside any unit contacts what it sees all the same (only the
// unit's surprise event needs a unit).
TEST_F(MindScript, ASoldierWithoutAUnitStillContactsTheFoeItSees)
{
	AjexPawn* P = Pawn("LoneSoldier", FVector(700.f, 250.f, 46.f), 2);
	AjexPawn* Foe = Pawn("LoneFoe", FVector(1000.f, 250.f, 46.f), 1);
	AMind* M = Mind(P);
	ASSERT_NE(M, nullptr);
	ASSERT_EQ(P->Unit, nullptr);
	World.Info->TimeSeconds = 20.f;
	M->SendObjectEvent(FName("SeePlayer", FNAME_Find), Foe);
	ASSERT_EQ(M->TargetQueue.Num, 1);
	EXPECT_EQ(M->TargetQueue[0].bUncontacted, 0);
	EXPECT_FLOAT_EQ(M->TargetQueue[0].LastContactTime, 20.f);
}
