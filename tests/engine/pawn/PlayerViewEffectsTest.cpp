// The player's view effects: the pitch limits and the locked view of the
// rotation update, the roll shake, and the screen flash easing toward the
// pawn's volume.
#include "engine/actor/Volumes.h"
#include "tests/engine/pawn/ControllerWorld.h"

namespace
{
	// The last test binds the native under this number and calls it from script by the same
	// number, so the two uses must agree.
	constexpr INT NATIVE_UpdatePlayerRotation = 3330;

	// A controller that possesses a pawn. Both are needed, because the effects also depend on the
	// pawn: its move flag in one test and its volume in another.
	struct PlayerViewEffects : ControllerWorld
	{
		APlayerController* PC = nullptr;
		APawn* Pawn = nullptr;

		void SetUp() override
		{
			ControllerWorld::SetUp();
			PC = Spawn<APlayerController>("Player");
			Pawn = Spawn<APawn>("Body");
			// Possess needs both objects. A fatal failure in SetUp also keeps the test body from
			// running.
			ASSERT_TRUE(PC && Pawn);
			PC->Possess(Pawn);
			PC->ActorFlags3 |= AActor::bMovable;
		}
		// Sets both inputs on every call, so an argument left out means zero and nothing carries
		// over from an earlier turn.
		void Turn(FLOAT DeltaTime, FLOAT TurnInput = 0.f, FLOAT LookUpInput = 0.f)
		{
			PC->TurnInput = TurnInput;
			PC->LookUpInput = LookUpInput;
			PC->UpdateRotation(DeltaTime, 0.f);
		}
	};

	TEST_F(PlayerViewEffects, PitchBetweenTheLimitsGoesToTheNearerOneTiesLookingUp)
	{
		const struct
		{
			// The limits are 18000 and 49152, and pitches between them are moved. Their midpoint
			// is 33576, the tie, which goes to 49152; 40000 is nearer to 49152 as well.
			INT Pitch;
			INT Limited;
		} Cases[] = {{20000, 18000}, {40000, 49152}, {33576, 49152}, {60000, 60000}, {17000, 17000}, {-2000, 63536}};
		for (const auto& C : Cases)
		{
			PC->Rotation = FRotator(C.Pitch, 0, 0);
			Turn(0.1f);
			// The mask compares angles within one full turn of 65536, so -2000 counts as 63536,
			// which lies outside the forbidden range and stays.
			EXPECT_EQ(PC->Rotation.Pitch & 0xFFFF, C.Limited) << C.Pitch;
		}
		// Input turns the view: 625 x 32 per second.
		PC->Rotation = FRotator(0, 1000, 0);
		// Yaw gains 10 x 32 = 320. Pitch would reach 625 x 32 = 20000 and is limited to 18000 in
		// the same update.
		Turn(1.f, 10.f, 625.f);
		EXPECT_EQ(PC->Rotation.Pitch, 18000);
		EXPECT_EQ(PC->Rotation.Yaw, 1320);
		EXPECT_EQ(PC->LastViewRotation.Yaw, 1000);
		// The view before the turn stays as the desired rotation while it
		// turns, and meets the view once it stands still.
		EXPECT_EQ(PC->DesiredRotation.Yaw, 1000);
		Turn(0.1f);
		EXPECT_EQ(PC->DesiredRotation, PC->Rotation);
	}

	TEST_F(PlayerViewEffects, ALockedViewTakesItsRotationOnceAndIgnoresInput)
	{
		PC->Rotation = FRotator(0, 1000, 0);
		PC->bViewLocked = 1;
		PC->LockViewValue = 3.f;
		// Unlocked, this input would add 500 x 32 x 0.1 = 1600 to the yaw. The locked rotation is
		// the view plus half a turn, 32768.
		Turn(0.1f, 500.f, 0.f);
		EXPECT_EQ(PC->LockedViewRotation.Yaw, 1000 + 32768);
		EXPECT_EQ(PC->Rotation.Yaw, 1000) << "input does not turn a locked view";
		EXPECT_EQ(PC->LastViewRotation.Yaw, 1000 + 32768);
		EXPECT_NE(PC->ActorFlags5 & AActor::bViewTurnedFromLock, 0u);

		// A changed rotation exposes a second taking: the locked yaw would then become 5000 +
		// 32768.
		PC->Rotation = FRotator(0, 5000, 0);
		Turn(0.1f);
		EXPECT_EQ(PC->LockedViewRotation.Yaw, 1000 + 32768) << "taken in the first frame only";
		EXPECT_EQ(PC->LockViewValue, 3.f);

		// The first update after the release resets both flag bits and the lock value.
		PC->bViewLocked = 0;
		Turn(0.1f);
		EXPECT_EQ(PC->PlayerFlags1 & APlayerController::bLockedRotationTaken, 0u);
		EXPECT_EQ(PC->ActorFlags5 & AActor::bViewTurnedFromLock, 0u);
		EXPECT_EQ(PC->LockViewValue, 0.f);
	}

	TEST_F(PlayerViewEffects, AnInterpolatedMoveOnlyShakesTheView)
	{
		PC->Rotation = FRotator(20000, 0, 0);
		// Marker values: a normal update would overwrite them with the view before the turn.
		PC->LastViewRotation = FRotator(1, 2, 3);
		Pawn->ActorFlags5 |= AActor::bInterpolatingMove;
		PC->ViewShakeRollRate = 1000.f;
		PC->ViewShakeMaxRoll = 5000.f;
		PC->ViewShakeRollTime = 2.f;
		Turn(0.5f, 100.f, 100.f);
		EXPECT_EQ(PC->Rotation.Pitch, 20000) << "no pitch limit, no input";
		// Only the shake acts: 1000 per second for half a second.
		EXPECT_EQ(PC->Rotation.Roll, 500);
		EXPECT_EQ(PC->LastViewRotation.Yaw, 2);
	}

	TEST_F(PlayerViewEffects, RollShakesAroundTheWrappedRollAndIsClearedWithoutARate)
	{
		PC->ViewShakeRollRate = 1000.f;
		PC->ViewShakeMaxRoll = 5000.f;
		PC->ViewShakeRollTime = 2.f;
		// -100 is the same angle as 65436, so the roll must be read as signed to stay within the
		// limit: -100 + 500 = 400.
		PC->Rotation = FRotator(0, 0, -100);
		PC->ViewShake(0.5f);
		EXPECT_EQ(PC->Rotation.Roll, 400);

		PC->Rotation = FRotator(0, 0, 4900);
		// 4900 + 500 would pass 5000, so the roll stops there. Rate and limit both change sign,
		// which sends the next shake the other way.
		PC->ViewShake(0.5f);
		EXPECT_EQ(PC->Rotation.Roll, 5000) << "stops at the limit and turns";
		EXPECT_EQ(PC->ViewShakeRollRate, -1000.f);
		EXPECT_EQ(PC->ViewShakeMaxRoll, -5000.f);

		PC->ViewShakeRollRate = 0.f;
		PC->PlayerFlags1 |= APlayerController::bClearRoll;
		PC->ViewShake(0.5f);
		EXPECT_EQ(PC->Rotation.Roll, 0);
	}

	TEST_F(PlayerViewEffects, FlashEasesTowardTheVolumeAtMostSixHundredthsAFrame)
	{
		PC->ViewFlashScale = FVector(0.5f, 0.5f, 0.5f);
		PC->ViewFlashFog = FVector(1.f, 0.f, 0.02f);
		// A whole second still moves each value by 0.06 at most. The fog's 0.02 is less than one
		// step, so it lands on zero without passing it.
		PC->ViewFlash(1.f);
		EXPECT_FLOAT_EQ(PC->ViewFlashScale.X, 0.56f);
		EXPECT_FLOAT_EQ(PC->ViewFlashScale.Z, 0.56f);
		EXPECT_FLOAT_EQ(PC->ViewFlashFog.X, 0.94f);
		EXPECT_EQ(PC->ViewFlashFog.Z, 0.f) << "stops at the goal";

		APhysicsVolume* Water = Spawn<APhysicsVolume>("Water");
		ASSERT_NE(Water, nullptr);
		Water->VolumeFlash = FVector(-0.48f, 0.f, 0.f);
		Water->VolumeFog = FVector(0.f, 0.5f, 0.f);
		Pawn->PhysicsVolume = Water;
		// A short frame stays below the cap and moves in proportion to time: 0.05 x 0.6 = 0.03,
		// here down for the scale and up for the fog.
		PC->ViewFlash(0.05f);
		EXPECT_FLOAT_EQ(PC->ViewFlashScale.X, 0.53f);
		EXPECT_FLOAT_EQ(PC->ViewFlashFog.Y, 0.03f);
	}

	TEST_F(PlayerViewEffects, TheNativeRunsTheRotationUpdate)
	{
		ASSERT_TRUE(BindEngineNative(NATIVE_UpdatePlayerRotation, "intAPlayerControllerexecUpdateRotation"));
		PC->Rotation = FRotator(0, 0, 0);
		PC->TurnInput = 100.f;
		FScriptAssembler Code;
		// The arguments follow in call order, the frame time first: 100 x 32 x 0.5 = 1600.
		Code.Native(NATIVE_UpdatePlayerRotation).FloatConst(0.5f).FloatConst(90.f).EndParms();
		RunScriptStatements(PC, Map, Code);
		EXPECT_EQ(PC->Rotation.Yaw, 1600);
	}
	// The view, move and input code share the player's three flag words:
	// each bit lies in the word its neighbours of the same number use.
	TEST_F(PlayerViewEffects, ThePlayersFlagBitsLieInTheirNumberedWords)
	{
		const struct
		{
			const TCHAR* Flag;
			// A pointer to member lets each row choose its flag word.
			DWORD APlayerController::*Word;
			DWORD Bit;
		} Cases[] = {
			{"bAutoLevelView", &APlayerController::PlayerFlags1, 1u << 9},
			{"bThirdPersonView", &APlayerController::PlayerFlags1, 1u << 16},
			{"bJumpPressed", &APlayerController::PlayerFlags1, 1u << 19},
			{"bLockedRotationTaken", &APlayerController::PlayerFlags1, 1u << 28},
			{"bCameraDetached", &APlayerController::PlayerFlags1, 1u << 30},
			{"bClearRoll", &APlayerController::PlayerFlags1, 1u << 31},
			{"bReceivedServerMove", &APlayerController::PlayerFlags2, 1u << 9},
			{"bAimNoZoom", &APlayerController::PlayerFlags2, 1u << 17},
			{"bAimZoom3", &APlayerController::PlayerFlags2, 1u << 20},
			{"bFreezeControl", &APlayerController::PlayerFlags2, 1u << 30},
			{"bScaleLookInput", &APlayerController::PlayerFlags3, 1u << 0},
			{"bTurnInputMinus", &APlayerController::PlayerFlags3, 1u << 6},
		};
		for (const auto& C : Cases)
		{
			const FNativeMember* Flag = APlayerController::MemberList.Find(C.Flag);
			ASSERT_TRUE(Flag) << C.Flag;
			// The word's byte distance from the start of the object; a correct bit in the wrong
			// word fails here.
			EXPECT_EQ(Flag->Offset, (INT)((BYTE*)&(PC->*C.Word) - (BYTE*)PC)) << C.Flag;
			EXPECT_EQ(Flag->Bit, C.Bit) << C.Flag;
		}
	}
}
