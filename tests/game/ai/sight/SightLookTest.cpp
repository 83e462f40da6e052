// The soldiers' look through the sight questions, as the disc's JEXBASE.U
// gives it to the game AI controller: its begin play starts a half-second
// timer whose beat asks whether its pawn sees or can suppress the local
// player's pawn and turns the pawn's look to the answer (the player, the
// suppress point or nothing), holding the pawn's own look-around off until
// the next beat.
#include "devkit/game/SightLookScript.h"
#include "game/ai/sight/JexAIController.h"
#include "tests/game/ai/sight/SightCacheFixture.h"

namespace
{
	struct SightLook : public FSightCacheTest
	{
		void TearDown() override
		{
			World.Info->LocalPlayerController = nullptr;
			FSightCacheTest::TearDown();
		}

		// The controller's timer beats once, past the lifetime of the answer
		// it stored at the last beat, so that the question is asked anew.
		void Beat(AjexAIController* C)
		{
			World.Info->TimeSeconds += Cache->RecordLifetime + SightLookSeconds;
			C->UpdateTimer(SightLookSeconds);
		}
	};
}

TEST_F(SightLook, TheTimerTurnsThePawnsLookToWhatItSeesOrCanSuppress)
{
	AjexPawn* Me = Pawn("LookViewer", FVector(700.f, 250.f, 46.f));
	AjexPawn* Player = Pawn("LookPlayer", FVector(1100.f, 250.f, 46.f));
	Me->CacheIndex = 1;
	Player->CacheIndex = 2;
	AjexAIController* C = Control<AjexAIController>(Me);
	APlayerController* PC = Control<APlayerController>(Player);
	ASSERT_TRUE(C && PC);
	EXPECT_FLOAT_EQ(C->TimerInterval, SightLookSeconds);
	EXPECT_TRUE(C->ActorFlags2 & AActor::bLoopTimer);

	// Without a local player there is no one to look at.
	Me->SetLookingAtTarget(PC, 1, 1);
	Beat(C);
	EXPECT_EQ(Me->LookTarget, nullptr);
	EXPECT_FALSE(Me->AnimFlags & AAnimPawn::bLookAtTarget);
	EXPECT_FLOAT_EQ(Me->NextLookAroundTime, World.Info->TimeSeconds + SightLookHoldSeconds);

	// The player in sight is looked at.
	World.Info->LocalPlayerController = PC;
	Beat(C);
	EXPECT_EQ(Me->LookTarget, Player);
	EXPECT_TRUE(Me->AnimFlags & AAnimPawn::bLookAtTarget);

	// A soldier between them: the suppress point when the obstacle is far
	// enough from the viewer, nothing when it is too near.
	Pawn("LookBetween", FVector(900.f, 250.f, 46.f));
	Cache->MinObstacleDistance = 0.f;
	Beat(C);
	FSeeOrSuppressAnswer Answer;
	ASSERT_TRUE(Cache->SeeOrSuppressFromPoint(Me->Location, Me, Player, Answer, AjexPawn::POSTURE_Standing));
	ASSERT_FALSE(Answer.bCanSee);
	EXPECT_EQ(Me->LookTarget, nullptr);
	EXPECT_TRUE(Me->AnimFlags & AAnimPawn::bHeadLooks);
	EXPECT_EQ(Me->HeadLookPoint, Answer.SuppressPoint);
	EXPECT_EQ(Me->EyeLookPoint, Answer.SuppressPoint);

	// Up to the next beat the pawn's own look-around (which would find the
	// player through the controller's line of sight) leaves the look be.
	World.Info->TimeSeconds += SightLookSeconds - 0.01f;
	Me->Tick(0, 1.f / 60.f);
	EXPECT_EQ(Me->LookTarget, nullptr);
	EXPECT_EQ(Me->HeadLookPoint, Answer.SuppressPoint);
	World.Info->TimeSeconds = Me->NextLookAroundTime + 0.1f;
	Me->Tick(0, 1.f / 60.f);
	EXPECT_EQ(Me->LookTarget, Player) << "the hold over, the pawn looks around again";

	Cache->MinObstacleDistance = 700.f;
	Beat(C);
	EXPECT_EQ(Me->LookTarget, nullptr);
	EXPECT_FALSE(Me->AnimFlags & AAnimPawn::bLookAtTarget);
	EXPECT_NE(Me->HeadLookPoint, Answer.SuppressPoint);
}
