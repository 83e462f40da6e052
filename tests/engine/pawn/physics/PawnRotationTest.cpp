// A controlled pawn's turning: the three turn rates, staying upright,
// banking and levelling, a rotation kept off the pawn, and steps without
// time.
#include "engine/game_engine/EngineClasses.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

#include <cmath>
#include <string>

namespace
{
	// A controller whose turning answers the test sets.
	class ATurnTestController : public AAIController
	{
		DECLARE_CLASS(ATurnTestController, AAIController, UObject)
	public:
		AActor* Focus = nullptr;
		AActor* Enemy = nullptr;
		INT AimRate = 0;
		INT PlayerRate = 0;
		bool Facing = false;
		ATurnTestController() {}
		AActor* GetFocusTarget() override { return Focus; }
		AActor* GetEnemyTarget() override { return Enemy; }
		INT GetAimTurnRate() override { return AimRate; }
		bool IsFacingTarget() override { return Facing; }
		void SetFacingTarget() override { Facing = true; }
		INT GetPlayerTurnRate() override { return PlayerRate; }
	};

	// A pawn with switchable rotation flags and enemy turn mode.
	class ATurnTestPawn : public APawn
	{
		DECLARE_CLASS(ATurnTestPawn, APawn, UObject)
	public:
		UBOOL NoPhysicsRotation = 0;
		BYTE TurnMode = 0;
		ATurnTestPawn() {}
		UBOOL HasNoPhysicsRotation() override { return NoPhysicsRotation; }
		BYTE GetEnemyTurnMode() override { return TurnMode; }
	};
}
IMPLEMENT_CLASS(ATurnTestController, "EngineTest", "TurnTestController", 0)
IMPLEMENT_CLASS(ATurnTestPawn, "EngineTest", "TurnTestPawn", 0)

struct PawnTurning : public PhysicsRoom
{
	ATurnTestPawn* Pawn = nullptr;
	ATurnTestController* Ctrl = nullptr;

	void SetUp() override
	{
		PhysicsRoom::SetUp();
		Pawn = (ATurnTestPawn*)UObject::ConstructObject(ATurnTestPawn::GetClassObject(), Map, FName("Turner"), 0);
		Settle(Pawn, FVector(256.f, 256.f, 100.f), 0, 20.f, 40.f);
		Ctrl = (ATurnTestController*)UObject::ConstructObject(ATurnTestController::GetClassObject(), Map, FName("Driver"), 0);
		Ctrl->ActorFlags4 |= AActor::bRotateToDesired;
		Pawn->Controller = Ctrl;
		Pawn->Physics = PM_Flying;
	}
	// The first step's yaw change, then steps until the desired yaw is
	// reached (checking every step moves toward it); answers the steps.
	INT StepsToDesired(FLOAT DeltaTime, INT& FirstTurn)
	{
		FirstTurn = -1;
		for (INT Step = 1; Step <= 1000; ++Step)
		{
			const INT Before = Pawn->Rotation.Yaw;
			Pawn->UpdatePawnRotation(Pawn->Velocity, DeltaTime);
			INT Turned = (Pawn->Rotation.Yaw - Before) & 0xFFFF;
			if (Turned > 32768)
				Turned = 65536 - Turned;
			if (FirstTurn < 0)
				FirstTurn = Turned;
			EXPECT_GT(Turned, 0) << "step " << Step << " stalled";
			if (Turned <= 0 || Pawn->Rotation.Yaw == (Pawn->DesiredRotation.Yaw & 0xFFFF))
				return Step;
		}
		return -1;
	}
};

TEST_F(PawnTurning, EachTurnRateRuleReachesTheDesiredYawAtItsRate)
{
	enum Rule
	{
		Player,
		Aiming,
		AimingFacedFullRate,
		ByAngle
	};
	const struct
	{
		const char* What;
		Rule Who;
		INT Start, Desired, YawRate;
		FLOAT DeltaTime;
		INT FirstTurn, Steps;
	} Cases[] = {
		// 2 × 8192 / 30 = 546.13, rounded.
		{"player", Player, 0, 10000, 0, 1.f / 30.f, 546, 19},
		{"player the short way round", Player, 1000, 60000, 0, 1.f / 30.f, 546, 12},
		// The aiming rate, 6000 per second.
		{"aiming at the enemy", Aiming, 0, 9000, 16384, 0.1f, 600, 15},
		// Once facing, an enemy in turn mode 2 lets the larger of the two
		// yaw rates (pawn 16384, controller 20000) apply.
		{"aiming, faced, full rate", AimingFacedFullRate, 0, 9000, 16384, 0.1f, 2000, 5},
		// 20000 away: 2 × 20000 is clamped to twice the yaw rate.
		{"far by angle", ByAngle, 0, 20000, 16384, 0.1f, 3277, 0},
		// 12000 away: 24000 per second.
		{"middle by angle", ByAngle, 0, 12000, 16384, 0.1f, 2400, 0},
		// 5000 away: 10000 is below the yaw rate.
		{"near by angle", ByAngle, 0, 5000, 16384, 0.1f, 1638, 4},
		// 40000 counts as 7232: 14464 is below the yaw rate; the turn
		// goes the short way (down through 0).
		{"past the half turn by angle", ByAngle, 0, 40000, 16384, 0.1f, 1638, 0},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		Pawn->Rotation = FRotator(0, Case.Start, 0);
		Pawn->DesiredRotation = FRotator(0, Case.Desired, 0);
		Pawn->RotationRate = FRotator(0, Case.YawRate, 0);
		Ctrl->ActorFlags3 &= ~AActor::bIsPlayerController;
		Ctrl->Focus = Ctrl->Enemy = nullptr;
		Ctrl->Facing = false;
		Ctrl->PlayerRate = 8192;
		Ctrl->AimRate = 6000;
		Ctrl->RotationRate = FRotator(0, 20000, 0);
		Ctrl->DesiredRotation = FRotator(0, Case.Desired, 0);
		Pawn->TurnMode = 0;
		if (Case.Who == Player)
			Ctrl->ActorFlags3 |= AActor::bIsPlayerController;
		if (Case.Who == Aiming || Case.Who == AimingFacedFullRate)
		{
			Ctrl->Focus = Ctrl->Enemy = Pawn;
			Ctrl->Facing = Case.Who == AimingFacedFullRate;
			Pawn->TurnMode = Case.Who == AimingFacedFullRate ? 2 : 0;
		}
		INT First = 0;
		const INT Steps = StepsToDesired(Case.DeltaTime, First);
		EXPECT_EQ(First, Case.FirstTurn);
		ASSERT_GT(Steps, 0) << "never reached the desired yaw";
		if (Case.Steps)
		{
			EXPECT_EQ(Steps, Case.Steps);
		}
		EXPECT_EQ(Pawn->Rotation.Yaw, Case.Desired & 0xFFFF);
		EXPECT_EQ(Ctrl->Rotation.Yaw, Pawn->Rotation.Yaw) << "the controller turns with its pawn";
	}
}

TEST_F(PawnTurning, AnAimingPawnLatchesFacingOnlyCloseToItsEnemy)
{
	Ctrl->Focus = Ctrl->Enemy = Pawn;
	Ctrl->AimRate = 1000;
	Pawn->RotationRate = FRotator(0, 16384, 0);
	Pawn->Rotation = FRotator(0, 0, 0);
	Pawn->DesiredRotation = FRotator(0, 3000, 0);
	Pawn->UpdatePawnRotation(Pawn->Velocity, 0.1f);
	EXPECT_FALSE(Ctrl->Facing) << "3000 away is not facing";
	Pawn->Rotation = FRotator(0, 1000, 0);
	Pawn->UpdatePawnRotation(Pawn->Velocity, 0.1f);
	EXPECT_TRUE(Ctrl->Facing) << "2000 away is facing";
	// Just past the wrap: 63288 away counts as facing too.
	Ctrl->Facing = false;
	Pawn->Rotation = FRotator(0, 65535, 0);
	Pawn->DesiredRotation = FRotator(0, 2247, 0);
	Pawn->UpdatePawnRotation(Pawn->Velocity, 0.1f);
	EXPECT_TRUE(Ctrl->Facing);
}

TEST_F(PawnTurning, WalkingAndFallingPawnsArePitchedBackUpright)
{
	for (BYTE Mode : {(BYTE)PM_Walking, (BYTE)PM_Falling})
	{
		SCOPED_TRACE((int)Mode);
		Pawn->Physics = Mode;
		Pawn->Rotation = FRotator(3000, 0, 0);
		Pawn->DesiredRotation = FRotator(3000, 0, 0);
		Pawn->RotationRate = FRotator(0, 10000, 0);
		// Far from nothing: the by-angle rate is the yaw rate, 1000 a step.
		Pawn->UpdatePawnRotation(Pawn->Velocity, 0.1f);
		EXPECT_EQ(Pawn->DesiredRotation.Pitch, 0);
		EXPECT_EQ(Pawn->Rotation.Pitch, 2000);
		Pawn->UpdatePawnRotation(Pawn->Velocity, 0.1f);
		Pawn->UpdatePawnRotation(Pawn->Velocity, 0.1f);
		EXPECT_EQ(Pawn->Rotation.Pitch, 0);
	}
	// A flying pawn keeps the pitch it wants.
	Pawn->Physics = PM_Flying;
	Pawn->DesiredRotation = FRotator(3000, 0, 0);
	Pawn->UpdatePawnRotation(Pawn->Velocity, 0.1f);
	EXPECT_EQ(Pawn->Rotation.Pitch, 1000);
}

TEST_F(PawnTurning, BanksIntoSidewaysAccelerationAndLevelsWhenSlow)
{
	const FLOAT Dt = 1.f / 30.f;
	Pawn->RotationRate = FRotator(0, 16384, 4000);
	Pawn->DesiredRotation = Pawn->Rotation = FRotator(0, 0, 1000);

	// Walking at 150 levels the bank by 8 × DeltaTime of it.
	Pawn->Physics = PM_Walking;
	Pawn->Velocity = FVector(150.f, 0.f, 0.f);
	Pawn->UpdatePawnRotation(FVector(0.f, 0.f, 0.f), Dt);
	EXPECT_EQ(Pawn->Rotation.Roll, 733);

	// Falling, accelerating right at 2000: the target is the full 4000,
	// reached a sixth of the way this step.
	Pawn->Physics = PM_Falling;
	Pawn->AccelRate = 2048.f;
	Pawn->Rotation = FRotator(0, 0, 0);
	Pawn->Velocity = FVector(0.f, 2000.f * Dt, 0.f);
	Pawn->UpdatePawnRotation(FVector(0.f, 0.f, 0.f), Dt);
	EXPECT_EQ(Pawn->Rotation.Roll, 666);
	// To the left it leans the other way, below the full turn.
	Pawn->Rotation = FRotator(0, 0, 0);
	Pawn->Velocity = FVector(0.f, -2000.f * Dt, 0.f);
	Pawn->UpdatePawnRotation(FVector(0.f, 0.f, 0.f), Dt);
	// Target 65536 - 4000, the roll 0 moved up to 65536 first.
	EXPECT_NEAR(Pawn->Rotation.Roll & 0xFFFF, 64869, 1);

	// Facing +Y, a push along +Y is straight ahead: no bank.
	Pawn->Rotation = Pawn->DesiredRotation = FRotator(0, 16384, 0);
	Pawn->Velocity = FVector(0.f, 2000.f * Dt, 0.f);
	Pawn->UpdatePawnRotation(FVector(0.f, 0.f, 0.f), Dt);
	EXPECT_EQ(Pawn->Rotation.Roll, 0);

	// Without a bank angle the roll is simply levelled.
	Pawn->RotationRate.Roll = 0;
	Pawn->Rotation = Pawn->DesiredRotation = FRotator(0, 0, 1200);
	Pawn->UpdatePawnRotation(Pawn->Velocity, Dt);
	EXPECT_EQ(Pawn->Rotation.Roll, 0);
}

TEST_F(PawnTurning, AKeptRotationOnlyUnwrapsTheRoll)
{
	Pawn->NoPhysicsRotation = 1;
	Pawn->Physics = PM_Falling;
	Pawn->AccelRate = 2048.f;
	Pawn->RotationRate = FRotator(0, 16384, 4000);
	Pawn->Rotation = FRotator(0, 0, 2 * 65536 + 100);
	Pawn->DesiredRotation = FRotator(0, 9000, 0);
	Pawn->Velocity = FVector(0.f, 100.f, 0.f);
	Pawn->UpdatePawnRotation(FVector(0.f, 0.f, 0.f), 1.f / 30.f);
	EXPECT_EQ(Pawn->Rotation, FRotator(0, 0, 100));
}

TEST_F(PawnTurning, AStepWithoutTimeTurnsNothingAndStaysFinite)
{
	Pawn->Physics = PM_Falling;
	Pawn->AccelRate = 0.f;
	Pawn->RotationRate = FRotator(0, 16384, 4000);
	Pawn->Rotation = FRotator(0, 100, 1500);
	Pawn->DesiredRotation = FRotator(0, 9000, 0);
	Pawn->Velocity = FVector(0.f, 500.f, 0.f);
	for (FLOAT Dt : {0.f, -0.1f, NAN})
	{
		Pawn->UpdatePawnRotation(FVector(0.f, 0.f, 0.f), Dt);
		EXPECT_EQ(Pawn->Rotation, FRotator(0, 100, 1500)) << Dt;
	}
	// A zero acceleration rate counts as 1: the sideways push saturates
	// at the bank angle instead of dividing by zero.
	Pawn->UpdatePawnRotation(FVector(0.f, 0.f, 0.f), 1.f / 30.f);
	EXPECT_NEAR(Pawn->Rotation.Roll, 1916, 1);
}
