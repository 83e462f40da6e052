// The game pawn's tick on pawns spawned into the loaded mission: its
// interlaced tick frames and phases, the controller's direct look, the look
// at a point of interest (the script's "FindPointOfInterest" through the
// controller's line of sight), the local player's assists, the walk bob
// (through the script's native event) and the view offset's return, and
// the waiting mode.
#include "engine/game_engine/ClientLink.h"
#include "game/pawns/PawnQueries.h"
#include "tests/game/GamePawnFixture.h"

#include <cmath>

namespace
{
	struct JexPawnTick : public FGamePawnTest
	{
		void TearDown() override
		{
			SetPawnQueries(nullptr);
			World.Info->LocalPlayerController = nullptr;
			FGamePawnTest::TearDown();
		}
		// Level time moves on by a frame of 1/60 s.
		void NextFrame() { World.Info->TimeSeconds += 1.f / 60.f; }
	};

	// The player controller's assists and view lock as the game's player
	// controller would answer them.
	struct FAssists : FPawnQueries
	{
		bool bLocked = false;
		FRotator Turn = FRotator(0, 0, 0), Pitch = FRotator(0, 0, 0);
		INT MovingAsks = 0;
		bool IsViewLocked(AController*) override { return bLocked; }
		FRotator GetViewAssistTurn(AController*, bool bPawnMoving) override
		{
			MovingAsks += bPawnMoving ? 1 : 0;
			return Turn;
		}
		FRotator GetMoveAssistTurn(AController*, FLOAT) override { return Pitch; }
	};

	bool TicksAt(AjexPawn* P, INT Frame) { return P->IsInterlacedTickFrame(Frame, 1.f / 60.f) != 0; }
}

TEST_F(JexPawnTick, GamePawnsOfDividerTwoSplitBetweenTwoPhases)
{
	const INT Count0 = AActor::CustomInterlacePhaseCount(0), Count1 = AActor::CustomInterlacePhaseCount(1);
	const INT Shared0 = AActor::InterlacePhaseCounter(2), Shared1 = AActor::InterlacePhaseCounter(3);
	INT Phases[2] = {0, 0};
	for (INT i = 0; i < 20; i++)
	{
		// Dealt its phase at its spawn with the script's divider 2; as
		// every actor with a skeletal mesh it then ticks every frame (its
		// begin play clears the divider), keeping the phase.
		AjexPawn* P = Pawn(*FString::Printf("Phased%d", i));
		ASSERT_NE(P, nullptr);
		EXPECT_TRUE(P->InterlacedTickFlags & AActor::bInterlacedPhaseSet);
		EXPECT_EQ(P->InterlacedTick & 0x0f, 0);
		Phases[P->InterlacedTick >> 4]++;
	}
	EXPECT_EQ(Phases[0], 10);
	EXPECT_EQ(Phases[1], 10);
	EXPECT_EQ(AActor::CustomInterlacePhaseCount(0) - Count0, 10);
	EXPECT_EQ(AActor::CustomInterlacePhaseCount(1) - Count1, 10);
	// The per-period counts shared with the engine's actors go up at the
	// places of the phases.
	EXPECT_EQ(AActor::InterlacePhaseCounter(2) - Shared0, 10);
	EXPECT_EQ(AActor::InterlacePhaseCounter(3) - Shared1, 10);

	// Configured again, a pawn counts no more; the divider stays, any up to
	// 15, and a divider below 2 is left alone.
	AjexPawn* P = Pawn("Reconfigured");
	const INT After = AActor::CustomInterlacePhaseCount(0) + AActor::CustomInterlacePhaseCount(1);
	P->ConfigureInterlacedTick();
	EXPECT_EQ(AActor::CustomInterlacePhaseCount(0) + AActor::CustomInterlacePhaseCount(1), After);
	P->InterlacedTick = 15;
	P->InterlacedTickFlags &= (BYTE)~AActor::bInterlacedPhaseSet;
	P->ConfigureInterlacedTick();
	EXPECT_EQ(P->InterlacedTick & 0x0f, 15);
	EXPECT_LE(P->InterlacedTick >> 4, 1);
	P->InterlacedTick = 1;
	P->ConfigureInterlacedTick();
	EXPECT_EQ(P->InterlacedTick, 1);
}

TEST_F(JexPawnTick, APawnDrawnLatelyTicksEveryFrameOthersOnTheirPhase)
{
	AjexPawn* Drawn = Pawn("Drawn");
	AjexPawn* Unseen = Pawn("Unseen");
	const INT Phase = Unseen->InterlacedTick >> 4;
	// Pawns drawn without a skeletal mesh keep the divider.
	Drawn->InterlacedTick = (BYTE)(2 | (Phase << 4));
	Unseen->InterlacedTick = (BYTE)(2 | (Phase << 4));
	for (INT Frame = 1; Frame <= 6; Frame++)
	{
		NextFrame();
		Drawn->LastRenderedTime = World.Info->TimeSeconds - 1.f / 60.f;
		Unseen->LastRenderedTime = World.Info->TimeSeconds - 1.f;
		EXPECT_TRUE(TicksAt(Drawn, Frame)) << Frame;
		EXPECT_EQ(TicksAt(Unseen, Frame), Frame % 2 == Phase) << Frame;
		// Decided once per level time: the frame number asked again does
		// not change the answer.
		EXPECT_EQ(TicksAt(Unseen, Frame + 1), Frame % 2 == Phase) << Frame;
	}
	// Network play ticks every frame.
	World.Info->NetPlayMode = 2;
	for (INT Frame = 7; Frame <= 8; Frame++)
	{
		NextFrame();
		EXPECT_TRUE(TicksAt(Unseen, Frame)) << Frame;
	}
}

TEST_F(JexPawnTick, TheWalkBobFollowsTheSmoothedSpeedThroughTheScriptsEvent)
{
	AjexPawn* P = Pawn("Bobbing");
	AController* C = Control<AAIController>(P);
	P->PawnFlags3 |= APawn::bViewBobEnabled;
	P->BobAmplitude = 0.9f;
	P->GroundSpeed = 440.f;
	P->AccelRate = 2048.f;
	const FVector Axis(0.f, 1.f, 0.f);
	// Walking at speed: the smoothed speed follows and the bob runs.
	P->Physics = PM_Walking;
	P->Velocity = FVector(300.f, 0.f, 0.f);
	P->WalkBobSpeed = 300.f;
	P->BobPhase = 0.1f;
	P->CheckBob(0.05f, Axis);
	EXPECT_FLOAT_EQ(P->BobAmplitude, 0.5f) << "clamped";
	EXPECT_FLOAT_EQ(P->BobPhase, 0.1f + 0.05f * 300.f / 440.f);
	EXPECT_FLOAT_EQ(P->ViewBobOffset.Y, 0.5f * 300.f * std::sin(8.f * P->BobPhase));
	EXPECT_NE(P->ViewBobOffset.Z, 0.f);

	const struct
	{
		const char* What;
		FLOAT Speed;
		BYTE Physics;
		bool bLocked, bNoAccel, bBobOff;
	} Still[] = {
		{"slower than 10", 5.f, PM_Walking, false, false, false},
		{"falling", 300.f, PM_Falling, false, false, false},
		{"view locked", 300.f, PM_Walking, true, false, false},
		{"no acceleration rate", 300.f, PM_Walking, false, true, false},
		{"bob off", 300.f, PM_Walking, false, false, true},
	};
	FAssists Assists;
	SetPawnQueries(&Assists);
	for (const auto& S : Still)
	{
		SCOPED_TRACE(S.What);
		P->Physics = S.Physics;
		P->Velocity = FVector(S.Speed, 0.f, 0.f);
		P->WalkBobSpeed = S.Speed;
		P->BobPhase = 0.3f;
		P->ViewBobOffset = FVector(1.f, 1.f, 1.f);
		Assists.bLocked = S.bLocked;
		P->AccelRate = S.bNoAccel ? 0.f : 2048.f;
		P->PawnFlags3 = S.bBobOff ? (P->PawnFlags3 & ~APawn::bViewBobEnabled) : (P->PawnFlags3 | APawn::bViewBobEnabled);
		P->CheckBob(0.05f, Axis);
		EXPECT_EQ(P->BobPhase, 0.f);
		EXPECT_EQ(P->ViewBobOffset, FVector(0.f, 0.f, 0.f));
	}
	(void)C;
}

TEST_F(JexPawnTick, ABobWithoutGroundSpeedStepsAsASlowPawnsDoes)
{
	AjexPawn* P = Pawn("NoGroundSpeed");
	P->BobAmplitude = 0.5f;
	P->Velocity = FVector(300.f, 0.f, 0.f);
	P->WalkBobSpeed = 300.f;
	P->BobPhase = 0.f;
	for (FLOAT Ground : {0.f, -100.f})
	{
		P->GroundSpeed = Ground;
		const FLOAT Before = P->BobPhase;
		P->CalculateWalkingWalkBob(0.05f, FVector(1.f, 0.f, 0.f));
		EXPECT_FLOAT_EQ(P->BobPhase - Before, 0.05f * 0.2f) << Ground;
		EXPECT_TRUE(std::isfinite(P->ViewBobOffset.X) && std::isfinite(P->ViewBobOffset.Z)) << Ground;
	}
}

TEST_F(JexPawnTick, APlayerInBehindViewHasNoBob)
{
	AjexPawn* P = Pawn("BehindView");
	APlayerController* C = Control<APlayerController>(P);
	ASSERT_NE(C, nullptr);
	P->PawnFlags3 |= APawn::bViewBobEnabled;
	P->Physics = PM_Walking;
	P->Velocity = FVector(300.f, 0.f, 0.f);
	P->WalkBobSpeed = 300.f;
	C->PlayerFlags1 |= APlayerController::bThirdPersonView;
	P->CheckBob(0.05f, FVector(0.f, 1.f, 0.f));
	EXPECT_EQ(P->ViewBobOffset, FVector(0.f, 0.f, 0.f));
	C->PlayerFlags1 &= ~APlayerController::bThirdPersonView;
	P->CheckBob(0.05f, FVector(0.f, 1.f, 0.f));
	EXPECT_NE(P->BobPhase, 0.f);
}

TEST_F(JexPawnTick, ViewOffsetsReturnTowardZeroTurningThePlayersView)
{
	AjexPawn* P = Pawn("Viewer");
	APlayerController* C = Control<APlayerController>(P);
	ASSERT_NE(C, nullptr);
	P->ViewRestoreRate[0] = 200.f;
	P->ViewRestoreRate[1] = -400.f;
	const struct
	{
		FVector Offset;
		FVector After;
		INT YawTurn, RollTurn;
	} Cases[] = {
		{FVector(0.f, 30.f, 0.f), FVector(0.f, 30.f, 0.f), 0, 0},
		{FVector(100.f, -50.f, 0.f), FVector(80.f, -10.f, 0.f), -20, 40},
		{FVector(-15.f, 30.f, 0.f), FVector(0.f, 0.f, 0.f), 15, -30},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Offset.X);
		C->Rotation = FRotator(0, 1000, 0);
		P->ViewOffset = Case.Offset;
		P->RestoreViews(0.1f);
		EXPECT_FLOAT_EQ(P->ViewOffset.X, Case.After.X);
		EXPECT_FLOAT_EQ(P->ViewOffset.Y, Case.After.Y);
		EXPECT_EQ(C->Rotation.Yaw, 1000 + Case.YawTurn);
		EXPECT_EQ(C->Rotation.Roll, Case.RollTurn);
		EXPECT_EQ(C->Rotation.Pitch, 0);
	}
	// An AI's pawn returns its offset without turning anything.
	AjexPawn* Q = Pawn("AIViewer");
	AController* AI = Control<AAIController>(Q);
	AI->Rotation = FRotator(0, 1000, 0);
	Q->ViewRestoreRate[0] = 200.f;
	Q->ViewOffset = FVector(100.f, 0.f, 0.f);
	Q->RestoreViews(0.1f);
	EXPECT_FLOAT_EQ(Q->ViewOffset.X, 80.f);
	EXPECT_EQ(AI->Rotation, FRotator(0, 1000, 0));
}

TEST_F(JexPawnTick, TheLookFindsThePlayerInSightAndLetsGoOfItAfter)
{
	AjexPawn* Me = Pawn("Looker", FVector(700.f, 300.f, 46.f));
	AjexPawn* Player = Pawn("PlayerPawn", FVector(900.f, 300.f, 46.f));
	AAIController* C = Control<AAIController>(Me);
	APlayerController* PC = Control<APlayerController>(Player);
	ASSERT_TRUE(C && PC);
	EXPECT_TRUE(Me->LookFlags & AjexPawn::bLookAtControl);
	// Without a local player the script finds nothing.
	NextFrame();
	Me->Tick(0, 1.f / 60.f);
	EXPECT_EQ(Me->PointOfInterest, nullptr);
	EXPECT_EQ(Me->LookTarget, nullptr);
	// The local player's pawn in sight becomes the point of interest and the
	// look target.
	World.Info->LocalPlayerController = PC;
	NextFrame();
	Me->Tick(0, 1.f / 60.f);
	EXPECT_EQ(Me->PointOfInterest, Player);
	EXPECT_EQ(Me->LookTarget, Player);
	// Not before NextLookAroundTime.
	Me->NextLookAroundTime = World.Info->TimeSeconds + 10.f;
	Me->PointOfInterest = nullptr;
	NextFrame();
	Me->Tick(0, 1.f / 60.f);
	EXPECT_EQ(Me->PointOfInterest, nullptr);
	EXPECT_EQ(Me->LookTarget, Player);
	Me->NextLookAroundTime = 0.f;
	// A pawn with an enemy does not look around: the point goes.
	Me->PointOfInterest = Player;
	C->Enemy = Player;
	NextFrame();
	Me->Tick(0, 1.f / 60.f);
	EXPECT_EQ(Me->PointOfInterest, nullptr);
	EXPECT_EQ(Me->LookTarget, nullptr);
	C->Enemy = nullptr;
	// A held point of interest is looked at; without one the hold ends.
	Me->LookFlags |= AjexPawn::bHoldPointOfInterest;
	Me->PointOfInterest = PC;
	NextFrame();
	Me->Tick(0, 1.f / 60.f);
	EXPECT_EQ(Me->LookTarget, PC);
	Me->PointOfInterest = nullptr;
	NextFrame();
	Me->Tick(0, 1.f / 60.f);
	EXPECT_FALSE(Me->LookFlags & AjexPawn::bHoldPointOfInterest);
	// Without the look-at control nothing changes the look.
	Me->LookFlags &= ~AjexPawn::bLookAtControl;
	Me->UpdatePointOfInterestLook(Player);
	EXPECT_EQ(Me->LookTarget, PC);
}

TEST_F(JexPawnTick, ADirectlyLookingControllerAimsAlongItsRotation)
{
	AjexPawn* Me = Pawn("DirectLook");
	AAIController* C = Control<AAIController>(Me);
	C->ControllerFlags |= AController::bDirectLook;
	C->Rotation = FRotator(0, 16384, 0);
	Me->AimOriginPoint = FVector(10.f, 20.f, 30.f);
	NextFrame();
	Me->Tick(0, 1.f / 60.f);
	EXPECT_TRUE(Me->AnimFlags & AAnimPawn::bAims);
	EXPECT_NEAR(Me->AimPoint.X, 10.f, 1e-3f);
	EXPECT_NEAR(Me->AimPoint.Y, 80.f, 1e-3f);
	EXPECT_NEAR(Me->AimPoint.Z, 30.f, 1e-3f);
}

TEST_F(JexPawnTick, TheLocalPlayersAssistsTurnItsView)
{
	AjexPawn* Me = Pawn("Assisted");
	APlayerController* PC = Control<APlayerController>(Me);
	FAssists Assists;
	SetPawnQueries(&Assists);
	Assists.Turn = FRotator(7, 100, 3);
	Assists.Pitch = FRotator(50, 9, 0);
	// Not the local player: no assists.
	PC->Rotation = FRotator(0, 0, 0);
	NextFrame();
	Me->Tick(0, 1.f / 60.f);
	EXPECT_EQ(PC->Rotation, FRotator(0, 0, 0));
	World.Info->LocalPlayerController = PC;
	// Standing still: the view assist alone.
	Me->Velocity = FVector(0.f, 0.f, 0.f);
	Me->Acceleration = FVector(0.f, 0.f, 0.f);
	NextFrame();
	Me->Tick(0, 1.f / 60.f);
	EXPECT_EQ(PC->Rotation, FRotator(7, 100, 3));
	EXPECT_EQ(Assists.MovingAsks, 0);
	// A view-assist turn without yaw is not taken; the move assist needs a
	// pitch.
	Assists.Turn = FRotator(7, 0, 3);
	PC->Rotation = FRotator(0, 0, 0);
	Me->Acceleration = FVector(100.f, 0.f, 0.f);
	NextFrame();
	Me->Tick(0, 1.f / 60.f);
	EXPECT_EQ(PC->Rotation, FRotator(50, 9, 0));
	EXPECT_GT(Assists.MovingAsks, 0);
	Assists.Pitch = FRotator(0, 9, 0);
	PC->Rotation = FRotator(0, 0, 0);
	NextFrame();
	Me->Tick(0, 1.f / 60.f);
	EXPECT_EQ(PC->Rotation, FRotator(0, 0, 0));
}

TEST_F(JexPawnTick, TheWaitingModeChangesItsFlagOnce)
{
	AjexPawn* Me = Pawn("Waiting");
	Me->SetWaitingAnimMode(3);
	EXPECT_EQ(Me->WaitingMode, 3);
	EXPECT_TRUE(Me->AnimPawnFlags & AAnimPawn::bWaitingAnimMode);
	Me->AnimPawnFlags &= ~AAnimPawn::bWaitingAnimMode;
	Me->SetWaitingAnimMode(3);
	EXPECT_FALSE(Me->AnimPawnFlags & AAnimPawn::bWaitingAnimMode) << "an unchanged mode does nothing";
	Me->SetWaitingAnimMode(0);
	EXPECT_EQ(Me->WaitingMode, 0);
	EXPECT_FALSE(Me->AnimPawnFlags & AAnimPawn::bWaitingAnimMode);
}

namespace
{
	// The offline build's serving level: its net mode turns 2 with a
	// client.
	struct FOneClient : FClientLink
	{
		bool HasClient() override { return true; }
	};
	FOneClient OneClient;

	struct OfflineJexPawnTick : public FGamePawnTest
	{
		static void SetUpTestSuite()
		{
			SetClientLink(&OneClient);
			ASSERT_TRUE(World.Start(BUILD_Offline));
		}
		static void TearDownTestSuite()
		{
			World.Stop();
			SetClientLink(nullptr);
		}
	};
}

TEST_F(OfflineJexPawnTick, TheServingOfflineLevelKeepsThePhases)
{
	EXPECT_EQ(World.Info->NetMode, ALevelInfo::NM_ListenServer);
	EXPECT_EQ(World.Info->NetPlayMode, ALevelInfo::NM_Standalone);
	AjexPawn* Unseen = Pawn("OfflineUnseen");
	Unseen->LastRenderedTime = -100.f;
	const INT Phase = Unseen->InterlacedTick >> 4;
	Unseen->InterlacedTick = (BYTE)(2 | (Phase << 4));
	for (INT Frame = 1; Frame <= 4; Frame++)
	{
		World.Info->TimeSeconds += 1.f / 60.f;
		EXPECT_EQ(TicksAt(Unseen, Frame), Frame % 2 == Phase) << Frame;
	}
}
