// The pawn's movement animation: the channels it sets up, blends and
// rates by the direction of travel, turning in place, the walk debounce
// and the whole-body animation events.
#include "tests/engine/pawn/AnimRig.h"

#include <cmath>

namespace
{
	constexpr FLOAT MoveAnimStep = 0.05f;
	// Blend time 0.2 s: each update of 0.05 s steps a blend by a quarter.
	constexpr FLOAT MoveAnimBlendStep = 0.25f;

	struct PawnMoveAnimation : public AnimRigWorld
	{
		APawn* P = nullptr;

		void SetUp() override
		{
			AnimRigWorld::SetUp();
			P = MakeRunner("Runner");
		}
		// A running pawn, with a fresh rig.
		APawn* MakeRunner(const TCHAR* Name)
		{
			for (auto& C : Meshes.Channels)
				C = FAnimRigChannel();
			Meshes.Log.clear();
			Events.clear();
			APawn* R = SpawnAnimated(APawn::GetClassObject(), Name);
			EXPECT_NE(R, nullptr);
			if (!R)
				return nullptr;
			Meshes.Instance = R;
			R->GroundSpeed = 600.f;
			R->WalkSpeedFraction = 0.5f;
			R->MovementBlendTime = 0.2f;
			R->MovementAnimBaseSpeed = 600.f;
			R->RunBackAnimSpeed = 0.5f;
			R->RunStrafeAnimSpeed = 0.8f;
			R->WalkAnimSpeed = R->WalkBackAnimSpeed = R->WalkStrafeAnimSpeed = 0.25f;
			R->CrouchAnimSpeed = R->CrouchBackAnimSpeed = R->CrouchStrafeAnimSpeed = 0.2f;
			const TCHAR* Names[] = {"RunF", "RunB", "RunPos", "RunNeg"};
			for (INT i = 0; i < 4; i++)
				R->MovementAnims[4 + i] = FName(Names[i], FNAME_Add);
			R->MovementAnims[12] = FName("TurnL", FNAME_Add);
			R->MovementAnims[13] = FName("TurnR", FNAME_Add);
			R->Physics = R->OldPhysics = PM_Walking;
			R->PawnFlags3 |= APawn::bAnimWasOnGround;
			Info->TimeSeconds = 10.f;
			return R;
		}
		// The first update (at Velocity) sets the channels up; the log
		// starts after it.
		void Started(FVector Velocity = FVector(600.f, 0.f, 0.f))
		{
			P->Velocity = Velocity;
			P->UpdateMovementAnimation(MoveAnimStep);
			Meshes.Log.clear();
			Events.clear();
		}
		void Update() { P->UpdateMovementAnimation(MoveAnimStep); }
		std::string Heard() const
		{
			std::string Out;
			for (const auto& E : Events)
				Out += (Out.empty() ? "" : ";") + E;
			return Out;
		}
	};
}

TEST_F(PawnMoveAnimation, ADedicatedServerLeavesEverythingAlone)
{
	Info->NetMode = ALevelInfo::NM_DedicatedServer;
	P->Velocity = FVector(600.f, 0.f, 0.f);
	Update();
	EXPECT_TRUE(Meshes.Log.empty());
	EXPECT_EQ(P->PawnFlags3 & APawn::bInitializeAnimation, 0u);
	EXPECT_EQ(Meshes.Channels[4].Alpha, 0.f);
	EXPECT_TRUE(Events.empty());
}

TEST_F(PawnMoveAnimation, TheFirstUpdatePlaysEveryMovementSequenceBlendedOut)
{
	Meshes.Channels[9].Alpha = 0.7f;
	P->Velocity = FVector(600.f, 0.f, 0.f);
	Update();
	const std::vector<std::string> Plays = {"play 2 TurnR rate 1 tween 0.1 loop 1 param 0", "play 3 TurnL rate 1 tween 0.1 loop 1 param 0",
		"play 4 RunF rate 1 tween 0.1 loop 1 param 0", "play 5 RunB rate 1 tween 0.1 loop 1 param 0",
		"play 6 RunPos rate 1 tween 0.1 loop 1 param 0", "play 7 RunNeg rate 1 tween 0.1 loop 1 param 0"};
	EXPECT_EQ(Meshes.Log, Plays);
	EXPECT_NE(P->PawnFlags3 & APawn::bInitializeAnimation, 0u);
	EXPECT_FLOAT_EQ(Meshes.Channels[4].Alpha, MoveAnimBlendStep) << "reset, then blended in by one step";
	EXPECT_EQ(Meshes.Channels[9].Alpha, 0.f);
	Meshes.Log.clear();
	Update();
	EXPECT_TRUE(Meshes.Log.empty()) << "set up once";
}

TEST_F(PawnMoveAnimation, SlowingDownCountsAsWalkingOnTheSixthUpdateAndSpeedingUpAtOnce)
{
	Started();
	P->Velocity = FVector(100.f, 0.f, 0.f);
	for (INT i = 1; i <= 5; i++)
	{
		Update();
		EXPECT_EQ(P->PawnFlags1 & APawn::bIsWalking, 0u) << i;
	}
	EXPECT_EQ(Heard(), "");
	Update();
	EXPECT_NE(P->PawnFlags1 & APawn::bIsWalking, 0u);
	EXPECT_EQ(Heard(), "PlayMoving;ChangeAnimation");
	Events.clear();
	Update();
	EXPECT_EQ(Heard(), "") << "walking stays";

	P->Velocity = FVector(300.f, 0.f, 0.f);
	Update();
	EXPECT_EQ(P->PawnFlags1 & APawn::bIsWalking, 0u);
	EXPECT_EQ(P->WalkDebounceCount, 0);
	EXPECT_EQ(Heard(), "PlayMoving;ChangeAnimation");

	// A crouched pawn keeps its walking state whatever its speed.
	Events.clear();
	P->PawnFlags1 |= APawn::bIsCrouched | APawn::bIsWalking;
	Update();
	EXPECT_NE(P->PawnFlags1 & APawn::bIsWalking, 0u);
	EXPECT_EQ(Heard(), "ChangeAnimation");
}

TEST_F(PawnMoveAnimation, TheDirectionOfTravelPicksTheChannelAndTheYawOffset)
{
	// The facing is yaw 0; the sideways axis is X cross up, world -Y. A
	// blend time of one update shows each weight whole.
	const struct
	{
		FVector Velocity;
		INT Channel;
		FLOAT Weight;
		INT YawOffset;
	} Cases[] = {
		{FVector(600.f, 0.f, 0.f), 4, 1.f, 0},
		// Straight back: the yaw difference of half a turn is folded away.
		{FVector(-600.f, 0.f, 0.f), 5, 1.f, 0},
		{FVector(0.f, -600.f, 0.f), 6, 1.f, 1},
		{FVector(0.f, 600.f, 0.f), 7, 1.f, 0},
		// Mostly sideways with a little forward (f = 0.1): the sideways
		// weight g^2 = 0.99 gains the forward diagonal blend's half of the
		// rest; a little backward gains the backward blend's quarter.
		{FVector(60.f, -596.99246f, 0.f), 6, 0.995f, -1044},
		{FVector(-60.f, 596.99246f, 0.f), 7, 0.9925f, -1044},
	};
	INT Number = 0;
	for (const auto& C : Cases)
	{
		P = MakeRunner(("Runner" + std::to_string(++Number)).c_str());
		ASSERT_NE(P, nullptr);
		P->ForwardDiagonalBlend = 0.5f;
		P->BackwardDiagonalBlend = 0.25f;
		P->MovementBlendTime = MoveAnimStep;
		Started();
		Meshes.Channels[4].Alpha = 0.f;
		P->Velocity = C.Velocity;
		Update();
		for (INT Channel = 2; Channel < 12; Channel++)
			EXPECT_FLOAT_EQ(Meshes.Channels[Channel].Alpha, Channel == C.Channel ? C.Weight : 0.f) << Channel << " of " << C.Channel;
		EXPECT_NEAR(P->MovementYawOffset, C.YawOffset, 3) << C.Channel;
	}
}

TEST_F(PawnMoveAnimation, PlayRatesFollowTheSpeedOverEachChannelsNaturalSpeed)
{
	Meshes.Channels[4].FrameRate = 20.f;
	Meshes.Channels[8].FrameRate = 40.f;
	Meshes.Channels[5].FrameRate = 30.f;
	Started();
	// Running forward at full speed: rate scale = max speed / base speed x
	// channel 4's frame rate = 20; forward rate 600 / 600.
	P->Velocity = FVector(600.f, 0.f, 0.f);
	Update();
	EXPECT_FLOAT_EQ(Meshes.Channels[4].Rate, 1.f);
	EXPECT_FLOAT_EQ(Meshes.Channels[8].Rate, 0.5f);
	// Backward at 600 over 600 x 0.5, times 20, over 30.
	EXPECT_FLOAT_EQ(Meshes.Channels[5].Rate, 2.f * 20.f / 30.f);

	// Crouched at 60: the crouch speeds (0.2 of 600) rate it.
	P->PawnFlags1 |= APawn::bIsCrouched;
	P->Velocity = FVector(60.f, 0.f, 0.f);
	Update();
	EXPECT_FLOAT_EQ(Meshes.Channels[4].Rate, 0.5f);
}

TEST_F(PawnMoveAnimation, AChannelThatChangesSequenceHandsTheOldOneOver)
{
	Started();
	Meshes.Channels[4].Sequence = FName("Limp", FNAME_Add);
	Meshes.Channels[4].Alpha = 0.6f;
	Meshes.Channels[8].Alpha = 0.1f;
	// Channel 5's hand-over already shows more: no copy.
	Meshes.Channels[5].Sequence = FName("Stagger", FNAME_Add);
	Meshes.Channels[5].Alpha = 0.2f;
	Meshes.Channels[9].Alpha = 0.5f;
	P->Velocity = FVector(600.f, 0.f, 0.f);
	Update();
	const std::vector<std::string> Expected = {"copy 4 8", "sequence 4 RunF", "sequence 5 RunB"};
	EXPECT_EQ(Meshes.Log, Expected);
	EXPECT_EQ(Meshes.Channels[8].Sequence, FName("Limp", FNAME_Add));
	EXPECT_FLOAT_EQ(Meshes.Channels[8].Alpha, 0.6f - MoveAnimBlendStep) << "the copy fades out";
	EXPECT_FLOAT_EQ(Meshes.Channels[4].Alpha, 0.85f);
}

TEST_F(PawnMoveAnimation, TurningInPlacePlaysTheTurnSequenceAtTheTurnRate)
{
	P->PawnFlags1 |= APawn::bIsWalking;
	Started(FVector(0.f, 0.f, 0.f));
	// 3000 yaw units per second to the right, then to the left.
	P->Rotation.Yaw = 150;
	Update();
	EXPECT_EQ(Meshes.Channels[2].Sequence, FName("TurnR", FNAME_Add));
	EXPECT_FLOAT_EQ(Meshes.Channels[2].Alpha, MoveAnimBlendStep);
	EXPECT_FLOAT_EQ(Meshes.Channels[2].Rate, 3000.f / 16384.f);
	EXPECT_EQ(Meshes.Channels[3].Alpha, 0.f);
	EXPECT_EQ(P->LastAnimYaw, 150.f);

	P->Rotation.Yaw = 0;
	Update();
	EXPECT_FLOAT_EQ(Meshes.Channels[3].Rate, 3000.f / 16384.f);
	EXPECT_FLOAT_EQ(Meshes.Channels[3].Alpha, MoveAnimBlendStep);
	EXPECT_FLOAT_EQ(Meshes.Channels[2].Alpha, 0.f) << "the right turn fades";

	// Across the wrap of the yaw the turn stays small; a slow turn plays
	// nothing.
	P->LastAnimYaw = 65530.f;
	P->Rotation.Yaw = 20;
	Update();
	EXPECT_EQ(P->LastAnimYaw, 20.f);
	EXPECT_EQ(Meshes.Channels[2].Alpha, 0.f);
	// A simulated copy does not turn in place.
	P->Role = 2;
	P->Rotation.Yaw = 300;
	Update();
	EXPECT_EQ(Meshes.Channels[2].Alpha, 0.f);
}

TEST_F(PawnMoveAnimation, FallingJumpingAndLandingFireTheirEvents)
{
	const struct
	{
		BYTE OldPhysics, Physics;
		bool WasOnGround;
		FLOAT SpeedZ;
		const char* Heard;
	} Cases[] = {
		{PM_Falling, PM_Walking, false, -420.f, "PlayLandingAnimation -420;PlayWaiting;PlayMoving"},
		{PM_Walking, PM_Falling, true, 300.f, "PlayJump 300"},
		{PM_Walking, PM_Falling, true, -10.f, "PlayFalling"},
		{PM_Swimming, PM_Falling, false, 300.f, "PlayFalling"},
		{PM_Walking, PM_Swimming, true, 0.f, "PlayWaiting;PlayMoving"},
		{PM_Walking, PM_Walking, true, 0.f, ""},
	};
	INT Number = 0;
	for (const auto& C : Cases)
	{
		P = MakeRunner(("Jumper" + std::to_string(++Number)).c_str());
		ASSERT_NE(P, nullptr);
		// Crouched, so that the speed does not change the walking state.
		P->PawnFlags1 |= APawn::bIsCrouched;
		P->PawnFlags3 |= APawn::bAnimWasCrouched;
		Started();
		P->OldPhysics = C.OldPhysics;
		P->Physics = C.Physics;
		if (!C.WasOnGround)
			P->PawnFlags3 &= ~APawn::bAnimWasOnGround;
		P->Velocity = FVector(0.f, 0.f, C.SpeedZ);
		Update();
		EXPECT_EQ(Heard(), C.Heard) << (int)C.OldPhysics << " to " << (int)C.Physics;
		EXPECT_EQ(P->OldPhysics, C.Physics);
		EXPECT_EQ((P->PawnFlags3 & APawn::bAnimWasOnGround) != 0, C.Physics == PM_Walking);
	}
}

TEST_F(PawnMoveAnimation, DeadStoppedOrFallingPawnsFadeEveryMovementChannel)
{
	Started();
	for (INT Channel = 2; Channel < 12; Channel++)
		Meshes.Channels[Channel].Alpha = 0.5f;
	Meshes.Channels[4].Rate = 1.f;
	P->Velocity = FVector(600.f, 0.f, 0.f);
	P->MovementYawOffset = 900;
	P->PawnFlags3 |= APawn::bStopMovementAnims;
	Update();
	for (INT Channel = 2; Channel < 12; Channel++)
		EXPECT_FLOAT_EQ(Meshes.Channels[Channel].Alpha, 0.25f) << Channel;
	EXPECT_EQ(P->MovementYawOffset, 0);
	EXPECT_EQ(Meshes.Channels[4].Rate, 1.f) << "still fading";

	// Once all are out they stop and rewind.
	Meshes.Channels[4].Frame = 7.f;
	Update();
	Update();
	EXPECT_EQ(Meshes.Channels[4].Alpha, 0.f);
	EXPECT_EQ(Meshes.Channels[4].Rate, 0.f);
	EXPECT_EQ(Meshes.Channels[4].Frame, 0.f);

	// Before the resume time the channels stay out as well.
	P->PawnFlags3 &= ~APawn::bStopMovementAnims;
	P->MovementAnimResumeTime = 11.f;
	Update();
	EXPECT_EQ(Meshes.Channels[4].Alpha, 0.f);
	P->MovementAnimResumeTime = 0.f;
	Update();
	EXPECT_FLOAT_EQ(Meshes.Channels[4].Alpha, MoveAnimBlendStep);
}

TEST_F(PawnMoveAnimation, NothingToDivideByGivesNoRateAndNoStep)
{
	Meshes.Channels[8].FrameRate = 0.f;
	Started();
	EXPECT_FLOAT_EQ(Meshes.Channels[4].Alpha, MoveAnimBlendStep);
	EXPECT_FLOAT_EQ(Meshes.Channels[4].Rate, 1.f);
	EXPECT_EQ(Meshes.Channels[8].Rate, 0.f) << "a channel without a frame rate";

	// No blend time: no blend step.
	P->MovementBlendTime = 0.f;
	Update();
	EXPECT_FLOAT_EQ(Meshes.Channels[4].Alpha, MoveAnimBlendStep);
	// No base speed: no rate scale.
	P->MovementBlendTime = 0.2f;
	P->MovementAnimBaseSpeed = 0.f;
	Update();
	EXPECT_EQ(Meshes.Channels[4].Rate, 0.f);
	// No backward animation speed: the backward channel does not play.
	P->MovementAnimBaseSpeed = 600.f;
	P->RunBackAnimSpeed = 0.f;
	P->Velocity = FVector(-600.f, 0.f, 0.f);
	Update();
	EXPECT_EQ(Meshes.Channels[5].Rate, 0.f);
	EXPECT_FLOAT_EQ(Meshes.Channels[5].Alpha, MoveAnimBlendStep);
	// No time step: no blend step and no turn rate.
	P->PawnFlags1 |= APawn::bIsWalking;
	P->Velocity = FVector(0.f, 0.f, 0.f);
	P->Rotation.Yaw = 4000;
	P->UpdateMovementAnimation(0.f);
	EXPECT_EQ(Meshes.Channels[2].Rate, 0.f);
	EXPECT_EQ(Meshes.Channels[2].Alpha, 0.f);
	EXPECT_FLOAT_EQ(Meshes.Channels[5].Alpha, MoveAnimBlendStep);
	EXPECT_EQ(P->LastAnimYaw, 4000.f);
	for (INT Channel = 2; Channel < 12; Channel++)
		EXPECT_TRUE(std::isfinite(Meshes.Channels[Channel].Rate)) << Channel;
}
