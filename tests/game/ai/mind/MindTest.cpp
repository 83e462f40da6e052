// The mind's record of an on/off value with its edges, its per-tick hook
// and its destruction with every array it owns filled.
#include "core/base/PoolAllocator.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/GameEngineShared.h"
#include "game/ai/mind/Mind.h"
#include "tests/game/ai/mind/MindFixture.h"

#include <vector>

namespace
{
	using MindLife = FMindTest;
}

TEST_F(MindLife, ATimedFlagKeepsItsEdgesAndTheirTimesUntilConsumed)
{
	AMind* M = Mind(Pawn("FlagSoldier"));
	ASSERT_NE(M, nullptr);
	FTimedFlag Flag = {};
	World.Info->TimeSeconds = 4.f;
	// Any value other than 0 switches the flag on. The later change from 7 to 1 is therefore no
	// new edge, and the time of the rise stays at 4.
	Flag.Set(M, 7);
	EXPECT_TRUE(Flag.IsOn());
	EXPECT_FLOAT_EQ(Flag.SetTime, 4.f);
	World.Info->TimeSeconds = 6.f;
	Flag.Set(M, 1);
	EXPECT_FLOAT_EQ(Flag.SetTime, 4.f) << "setting the value it has changes no time";
	EXPECT_FLOAT_EQ(Flag.Elapsed(M), 2.f);
	EXPECT_TRUE(Flag.ConsumeJustSet());
	EXPECT_FALSE(Flag.ConsumeJustSet()) << "an edge is consumed once";
	Flag.Set(M, 0);
	EXPECT_EQ(Flag.bJustSet, 0);
	EXPECT_FLOAT_EQ(Flag.SetTime, 0.f);
	EXPECT_FLOAT_EQ(Flag.ClearTime, 6.f);
	EXPECT_FLOAT_EQ(Flag.Elapsed(M), 0.f) << "off";
	EXPECT_TRUE(Flag.ConsumeJustCleared());
	EXPECT_FALSE(Flag.ConsumeJustCleared());
	// A rise stamped after the clock went back never gives a negative time.
	Flag.Set(M, 1);
	// The rise was stamped at 6, so the plain difference would be 1 - 6 = -5; Elapsed answers 0
	// instead.
	World.Info->TimeSeconds = 1.f;
	EXPECT_FLOAT_EQ(Flag.Elapsed(M), 0.f);
	// Reset sets the value without raising an edge or stamping a time, unlike Set.
	Flag.Reset(1);
	EXPECT_TRUE(Flag.IsOn());
	EXPECT_FALSE(Flag.ConsumeJustSet());
	EXPECT_FLOAT_EQ(Flag.SetTime, 0.f);
}

TEST_F(MindLife, ATickMaskedOutOfTheStateStillRunsTimerLifeSpanAndPhysics)
{
	AjexPawn* P = Pawn("TickSoldier");
	// Taken through Control without a tick, so that the soldier is still unset and the tick below
	// can be seen to fill it in.
	AMind* M = Control<AMind>(P);
	ASSERT_NE(M, nullptr);
	EXPECT_EQ(M->SoldierPawn, nullptr);
	// With no probe bits left the state receives no tick event, so what changes below is the
	// native tick's own work.
	if (M->StateFrame)
		M->StateFrame->ProbeMask = 0;
	M->TimerInterval = 5.f;
	M->TimerCounter = 0.f;
	M->RemainingLifetime = 100.f;
	M->Physics = AActor::PHYS_Rotating;
	// Half a second at 1000 units a second turns the mind by about 500, enough to show that
	// physics ran.
	M->RotationRate = FRotator(0, 1000, 0);
	M->ActorFlags4 = (M->ActorFlags4 | AActor::bFixedRotationDir) & ~AActor::bRotateToDesired;
	M->LastRenderedTime = World.Info->TimeSeconds;
	const FRotator Before = M->Rotation;
	M->TickAuthoritative(0.5f);
	EXPECT_EQ(M->SoldierPawn, P) << "the soldier taken from the pawn";
	EXPECT_FLOAT_EQ(M->TimerCounter, 0.5f);
	EXPECT_FLOAT_EQ(M->RemainingLifetime, 99.5f);
	EXPECT_NE(M->Rotation, Before) << "physics ran";
	M->TimerInterval = 0.f;
	M->TickAuthoritative(0.5f);
	EXPECT_FLOAT_EQ(M->TimerCounter, 1.f) << "a rate of 0 is due on every tick and never lowers its counter";
	EXPECT_FALSE(M->IsPendingDelete());
}

TEST_F(MindLife, DestroyingAMindFreesEveryArrayAndGivesThePooledBytesBack)
{
	AjexPawn* P = Pawn("DyingSoldier");
	AjexPawn* T = Pawn("DyingTarget", 1);
	// Possessed outside the test's list: the purge frees it.
	auto* M = (AMind*)World.Possess(P, AMind::GetClassObject());
	ASSERT_NE(M, nullptr);
	M->TickAuthoritative(0.f);
	for (INT i = 0; i < 3; i++)
	{
		Queue(M, T);
		M->TopTargets.AddItem(M->TargetQueue[0]);
		M->TopTargetLocations.AddItem(T->Location);
		M->MindObjects.AddItem(T);
	}
	for (INT i = 0; i < 24; i++)
		*M->PooledBytes.AddNew() = (BYTE)i;
	// Read after the last byte is added, since a growing array may move its block.
	void* Pooled = M->PooledBytes.Data;
	ASSERT_NE(Pooled, nullptr);
	World.Destroy(M);
	// Destruction, the level's cleanup and the collection are separate steps, and the block is
	// looked for only after all three.
	World.Level->CleanupDestroyed(1);
	CollectGarbageKeepingAssets();
	// The block is on its class's free list again (blocks freed after it
	// come first).
	std::vector<void*> Taken;
	bool bBack = false;
	for (INT i = 0; i < 256 && !bBack; i++)
	{
		// Blocks are kept while searching; freeing each at once could make the pool hand out the
		// same one again. 24 matches the number of bytes stored, so the request goes to the same
		// size class.
		Taken.push_back(StringPool.Malloc(24));
		bBack = Taken.back() == Pooled;
	}
	EXPECT_TRUE(bBack) << "the block went back to its class of the pool";
	// Freed with the size they were asked for, as the pool is told the size on both calls.
	for (void* Block : Taken)
		StringPool.Free(Block, 24);
}

TEST_F(MindLife, TheSamplesMindComesTunedAndIsNotRelaxedOrInCombatInMelee)
{
	AMind* M = Control<AMind>(Pawn("StateSoldier"));
	ASSERT_NE(M, nullptr);
	// The script class's defaults.
	const struct
	{
		FLOAT AMind::*Field;
		FLOAT Value;
	} Defaults[] = {{&AMind::NearDistance, 300.f}, {&AMind::FarDistance, 3000.f}, {&AMind::ViewDotNear, 0.7f}, {&AMind::ViewDotFar, 0.2f},
		{&AMind::PriorityDistanceScale, 4000.f}, {&AMind::WeightWeaponTest, 0.5f}, {&AMind::WeightPlayer, 1.f}, {&AMind::PrioritizeInterval, 1.f},
		{&AMind::CloseRange, 600.f}, {&AMind::HoldBreakRange, 400.f}, {&AMind::ForgetTimeAlone, 20.f}, {&AMind::ContactAgeStep, 0.5f},
		{&AMind::ThreatDecay, 0.05f}, {&AMind::ActivityDecay, 0.1f}};
	for (const auto& D : Defaults)
		EXPECT_FLOAT_EQ(M->*D.Field, D.Value);
	// -1 stands for no target chosen, as 0 is a valid index into the queue.
	EXPECT_EQ(M->CurrentTargetIndex, -1);
	EXPECT_FALSE(M->IsRelaxedOrInCombat()) << "in no state";
	const struct
	{
		const char* State;
		bool bAnswer;
	} Cases[] = {{"Relaxed", true}, {"InCombat", true}, {"Melee", false}};
	for (const auto& Case : Cases)
	{
		// FNAME_Add creates the name if it is not known yet; by the next line it exists and can
		// merely be looked up.
		M->GotoState(FName(Case.State, FNAME_Add));
		ASSERT_TRUE(M->IsInState(FName(Case.State, FNAME_Find))) << Case.State;
		EXPECT_EQ(M->IsRelaxedOrInCombat() != 0, Case.bAnswer) << Case.State;
	}
	// The mind is still in Melee after the loop. IsInState accepts a parent state, so
	// IsRelaxedOrInCombat must tell Melee apart by some other means than this test alone.
	EXPECT_TRUE(M->IsInState(FName("InCombat", FNAME_Find))) << "Melee is a child of InCombat";
}
