// The wargame weapon's first-person movement on a game pawn of the running
// sample mission: the lag behind a turn of the holder's view, and the
// zoomed random sway with its amplitude, its rest and the values no script
// would give it.
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "game/weapons/WargameWeapon.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/game/GameScriptCall.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
	struct WargameSway : public FGamePawnTest
	{
		AWargameWeapon* Gun = nullptr;
		APlayerController* Player = nullptr;

		void Hold(const TCHAR* Name)
		{
			AjexPawn* Holder = Pawn(Name, 1);
			Player = Control<APlayerController>(Holder);
			static INT Guns = 0;
			Gun = (AWargameWeapon*)World.Level->SpawnActor(AWargameWeapon::GetClassObject(),
				FName(*FString::Printf("SwayGun%d", ++Guns), FNAME_Add), Holder->Location, FRotator());
			ASSERT_NE(Gun, nullptr);
			Made.push_back(Gun);
			Gun->Instigator = Holder;
			Holder->Weapon = Gun;
		}
		// Calls the sway N times, Step seconds of level time apart, keeping
		// the yaw offset after each.
		std::vector<INT> Sway(INT Amplitude, INT N, FLOAT Step = 0.05f)
		{
			std::vector<INT> Yaws;
			for (INT i = 0; i < N; i++)
			{
				World.Info->TimeSeconds += Step;
				Gun->AdjustWeaponAngle(Amplitude);
				Yaws.push_back(Gun->SwayRotation.Yaw);
			}
			return Yaws;
		}
	};
}

TEST_F(WargameSway, AViewTurningLeftStepsTheYawOffsetFifteenACallTowardFourTimesTheTurnAndBackToExactlyZero)
{
	Hold("LagHolder");
	Player->Rotation = FRotator(0, 10000, 0);
	Player->DesiredRotation = Player->Rotation;
	Gun->AdjustWeaponAngle(0);
	EXPECT_EQ(Gun->RestViewYaw, 10000) << "a still view is the rest";

	// Turning left by 300: the model lags to the right, up to 1200.
	Player->Rotation.Yaw = 9700;
	Player->DesiredRotation.Yaw = 9000;
	std::vector<INT> Yaws = Sway(0, 100);
	for (INT i = 0; i < 80; i++)
		EXPECT_EQ(Yaws[i], 15 * (i + 1)) << "call " << i;
	EXPECT_EQ(Yaws.back(), 1200) << "stops at the target";

	// The turn stops: back by 15 a call to exactly 0.
	Player->DesiredRotation.Yaw = Player->Rotation.Yaw;
	Yaws = Sway(0, 100);
	EXPECT_EQ(Yaws[0], 1185);
	EXPECT_EQ(Yaws.back(), 0);
	for (INT Yaw : Yaws)
		EXPECT_GE(Yaw, 0) << "never past zero";

	// A target off the steps of 15 is passed over, up to the clamp; the
	// way back snaps to 0 where it passes zero.
	Player->Rotation.Yaw = 9700 - 290;
	Player->DesiredRotation.Yaw = 0;
	Yaws = Sway(0, 200);
	EXPECT_EQ(Yaws.back(), 2000);
	Player->DesiredRotation.Yaw = Player->Rotation.Yaw;
	Yaws = Sway(0, 200);
	EXPECT_EQ(Yaws.back(), 0);
	for (INT Yaw : Yaws)
		EXPECT_GE(Yaw, 0);
	EXPECT_EQ(Gun->SwayRotation.Pitch, 0) << "never written";
}

TEST_F(WargameSway, ZoomedTheSwayKeepsItsAmplitudeAndWithoutOneReturnsToRest)
{
	Hold("SwayHolder");
	Gun->JexWeaponFlags |= AjexWeapon::bZoomed;
	Gun->SwayScale = 1.f;
	Gun->SwayAccel = 100.f;
	Gun->SwayPeriod = 0.5f;
	Gun->LastSwayTime = Gun->SwayTargetTime = World.Info->TimeSeconds;
	INT Targets = 0, Moved = 0;
	FRotator Last = Gun->SwayTarget;
	for (INT i = 0; i < 400; i++)
	{
		World.Info->TimeSeconds += 0.05f;
		Gun->AdjustWeaponAngle(400);
		EXPECT_GE(Gun->SwayTarget.Yaw, -200);
		EXPECT_LE(Gun->SwayTarget.Yaw, 199);
		EXPECT_GE(Gun->SwayTarget.Roll, -200);
		EXPECT_LE(Gun->SwayTarget.Roll, 199);
		EXPECT_LE(std::abs(Gun->SwayRotation.Yaw), 400);
		Targets += !(Gun->SwayTarget == Last);
		Moved += Gun->SwayRotation.Yaw != 0;
		Last = Gun->SwayTarget;
	}
	EXPECT_GT(Targets, 30) << "a new target every half second";
	EXPECT_GT(Moved, 100) << "the model sways";

	// No amplitude (and a negative one counts as none): back to rest.
	for (INT Amplitude : {0, -50})
	{
		Gun->SwayRotation = FRotator(0, 300, -200);
		Gun->SwayTarget = FRotator(0, 1, 1);
		Sway(Amplitude, 200);
		EXPECT_EQ(Gun->SwayRotation, FRotator(0, 0, 0)) << "amplitude " << Amplitude;
	}

	// Frozen, nothing moves.
	Gun->SwayFlags |= AWargameWeapon::bSwayFrozen;
	Gun->SwayRotation = FRotator(0, 120, 0);
	Sway(400, 10);
	EXPECT_EQ(Gun->SwayRotation.Yaw, 120);
}

TEST_F(WargameSway, AZeroPeriodANegativeSpeedLimitAndAHugeScaleKeepTheSwayFinite)
{
	Hold("OddSwayHolder");
	Gun->JexWeaponFlags |= AjexWeapon::bZoomed;
	Gun->SwayPeriod = 0.f;
	Gun->SwayAccel = -30.f;
	Gun->SwayScale = 1e30f;
	for (INT i = 0; i < 50; i++)
	{
		World.Info->TimeSeconds += (i % 7 == 3) ? -0.2f : 0.05f;
		Gun->AdjustWeaponAngle(300);
		EXPECT_TRUE(std::isfinite(Gun->SwayRollSpeed) && std::isfinite(Gun->SwayYawSpeed)) << "call " << i;
		EXPECT_FALSE(std::isnan(Gun->SwayRollRate) || std::isnan(Gun->SwayYawRate)) << "call " << i;
		EXPECT_LE(std::abs(Gun->SwayRotation.Roll), 300);
		EXPECT_LE(std::abs(Gun->SwayRotation.Yaw), 300);
	}

	// Script's call reaches the same operation.
	UFunction* Adjust = FindObject<UFunction>(AWargameWeapon::GetClassObject(), "AdjustWeaponAngle");
	ASSERT_TRUE(Adjust && Adjust->NativeEntry);
	Gun->JexWeaponFlags &= ~AjexWeapon::bZoomed;
	Gun->SwayRotation = FRotator(0, 0, 0);
	Player->Rotation = FRotator(0, 5000, 0);
	Player->DesiredRotation = FRotator(0, 6000, 0);
	Gun->RestViewYaw = 5300;
	FScriptAssembler Call;
	Call.FinalCall(Adjust).IntConst(0).EndParms();
	RunScriptCall<INT>(Gun, Call);
	EXPECT_EQ(Gun->SwayRotation.Yaw, 15);
}
