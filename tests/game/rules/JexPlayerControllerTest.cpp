// The game's player controller on the loaded mission: its fire refusals by
// view, the view order (tactical camera, special view actor, the engine's
// view), and its tick's assist table with the sentry "German0" as the aim
// target. Without a viewport the projection interaction puts every point
// at the screen centre: the crosshair has nothing to pull toward.
#include "game/rules/JexPlayerController.h"
#include "core/math/MathGlobals.h"
#include "engine/framework/Interactions.h"
#include "engine/level/Level.h"
#include "engine/pawn/PlayerInput.h"
#include "engine/render/Texture.h"
#include "game/pawns/JexPawn.h"
#include "game/pawns/PawnQueries.h"
#include "game/props/OracleCamera.h"
#include "game/weapons/TurretWeapon.h"
#include "tests/game/GamePawnFixture.h"

#include <cmath>

namespace
{
	struct JexPlayerControllerTest : public FGamePawnTest
	{
		AjexPawn* Body = nullptr;
		AjexPlayerController* PC = nullptr;
		AActor* Sentry = nullptr;

		// Each test's actors named apart (a destroyed actor keeps its name
		// a while).
		FString Named(const char* What)
		{
			static INT Made = 0;
			return FString::Printf("%s%d", What, Made++);
		}
		void SetUp() override
		{
			FGamePawnTest::SetUp();
			Body = Pawn(*Named("PlayerBody"), 1);
			ASSERT_NE(Body, nullptr);
			PC = Control<AjexPlayerController>(Body);
			ASSERT_NE(PC, nullptr);
			PC->JexPawn = Body;
			PC->ProjectionInteraction =
				(UInteraction*)UObject::ConstructObject(UInteraction::GetClassObject(), PC, FName(*Named("Projection"), FNAME_Add), 0);
			Sentry = World.Find("German0");
			ASSERT_NE(Sentry, nullptr);
			((APawn*)Sentry)->PawnTeam = 2;
		}
		void TearDown() override
		{
			World.Info->OraclePauser = nullptr;
			FGamePawnTest::TearDown();
		}
	};
}

TEST_F(JexPlayerControllerTest, FiringIsRefusedInTheNoFireViewsAndWhileTheWeaponIsBlocked)
{
	EXPECT_TRUE(PC->AllowsFiring());
	PC->ActiveViews.AddItem(5);
	PC->ActiveViews.AddItem(9);
	EXPECT_TRUE(PC->AllowsFiring());
	Body->PawnFlags |= AjexPawn::bWeaponBlocked;
	EXPECT_FALSE(PC->AllowsFiring());
	Body->PawnFlags &= ~AjexPawn::bWeaponBlocked;
	for (BYTE Kind : AjexPlayerController::NoFireViews)
	{
		PC->ActiveViews.Empty();
		PC->ActiveViews.AddItem(Kind);
		EXPECT_FALSE(PC->AllowsFiring()) << (INT)Kind;
	}
}

TEST_F(JexPlayerControllerTest, TheViewFallsFromTheTacticalCameraToTheSpecialViewActorInOneFrame)
{
	// A tactical camera whose script gives no view, and a special view
	// actor: the view actor's answer is kept as the cached view.
	auto* Camera = (UOracleCamera*)UObject::ConstructObject(UOracleCamera::GetClassObject(), PC, FName(*Named("Oracle"), FNAME_Add), 0);
	Camera->CameraFlags = 1 << 4;
	PC->OracleCamera = Camera;
	EXPECT_TRUE(PC->IsOracleViewActive());
	AjexPawn* Special = Pawn(*Named("SpecialView"));
	ASSERT_NE(Special, nullptr);
	Special->PawnFlags3 |= APawn::bSpecialCalcView;
	PC->SpecialViewActor = Special;
	AActor* ViewActor = Special;
	FVector Location(1.f, 2.f, 3.f);
	FRotator Rotation(10, 20, 0);
	EXPECT_EQ(PC->PlayerCalcView(ViewActor, Location, Rotation), 1);
	EXPECT_EQ(PC->CachedViewActor, Special);
	EXPECT_EQ(PC->CachedViewLocation, FVector(1.f, 2.f, 3.f));
	EXPECT_EQ(PC->CachedViewRotation, FRotator(10, 20, 0));
	// Without its special-view flag the engine's view follows the pawn.
	Special->PawnFlags3 &= ~APawn::bSpecialCalcView;
	ViewActor = nullptr;
	PC->PlayerCalcView(ViewActor, Location, Rotation);
	EXPECT_EQ(ViewActor, Body);
}

TEST_F(JexPlayerControllerTest, TheTickSetsTheAimStateAndTheAutoTurnModeByTheAimDistance)
{
	PC->AimTarget = Sentry;
	PC->AimTraceRange = 8000.f;
	PC->PlayerFlags3 |= APlayerController::bAutoTurn;
	PC->PlayerFlags1 |= APlayerController::bAimTargetClear;
	struct FCase
	{
		FLOAT Distance;
		INT State;
		INT Mode;
	};
	for (const FCase& Case : {FCase{7999.f, 1, 2}, FCase{8000.f, 0, 2}, FCase{8001.f, 0, 1}})
	{
		PC->AimTargetDistance = Case.Distance;
		PC->Tick(0, 0.05f);
		EXPECT_EQ(PC->AimTarget, Sentry);
		EXPECT_EQ(PC->LastAimTarget, Sentry);
		EXPECT_EQ(PC->AimTargetState, Case.State) << Case.Distance;
		EXPECT_EQ(PC->AutoTurnMode, Case.Mode) << Case.Distance;
	}
	// A locked target: mode 3 and a turn target present.
	PC->LockedTarget = Sentry;
	PC->Tick(0, 0.05f);
	EXPECT_EQ(PC->AutoTurnMode, 3);
	EXPECT_EQ(PC->AimTargetState, 2);
	// An assist block (an aim zoom) stops every assist.
	PC->PlayerFlags2 |= APlayerController::bAimNoZoom;
	PC->Tick(0, 0.05f);
	EXPECT_EQ(PC->AutoTurnMode, 0);
	EXPECT_EQ(PC->AimTargetState, 0);
}

// Auto turn as the game pawn's tick asks for it (the installed pawn
// queries): the view faces 90 degrees right of German0 (the aim target),
// the focus point lies halfway between. Modes 1 and 2 turn toward the
// focus point while the pawn moves (mode 1 by 0.9 of it), mode 3 toward
// the locked target whether or not it moves; standing, 1 and 2 do not.
TEST_F(JexPlayerControllerTest, AutoTurnTurnsTowardTheFocusPointOrTheLockedTarget)
{
	ASSERT_NE(PawnQueries, nullptr);
	FVector ToSentry = Sentry->Location - Body->Location;
	ToSentry.Z = 0.f;
	const INT SentryYaw = ToSentry.ToRotator().Yaw;
	PC->Rotation = FRotator(0, SentryYaw - 16384, 0);
	PC->FocusPoint = Body->Location + (GlobalMath.UnitCoords / FRotator(0, SentryYaw - 8192, 0)).XAxis * 500.f;
	PC->AimTarget = Sentry;
	PC->PlayerFlags3 |= APlayerController::bAutoTurn;
	const struct
	{
		INT Mode;
		bool bMoving;
		FLOAT Yaw;
	} Turns[] = {{1, true, 8192.f * 0.9f}, {2, true, 8192.f}, {1, false, 0.f}, {2, false, 0.f}, {3, false, 16384.f}, {0, true, 0.f}, {4, true, 0.f}};
	for (const auto& T : Turns)
	{
		SCOPED_TRACE(T.Mode);
		PC->AutoTurnMode = T.Mode;
		PC->LockedTarget = T.Mode == 3 ? Sentry : nullptr;
		const FRotator Turn = PawnQueries->GetViewAssistTurn(PC, T.bMoving);
		EXPECT_NEAR((FLOAT)Turn.Yaw, T.Yaw, 4.f) << T.bMoving;
		EXPECT_EQ(Turn.Pitch, 0);
	}
	// The view already nearer the aim target than the focus point: none.
	PC->AutoTurnMode = 2;
	PC->Rotation = FRotator(0, SentryYaw, 0);
	EXPECT_EQ(PawnQueries->GetViewAssistTurn(PC, true).Yaw, 0);
	// Without the switch nothing turns.
	PC->PlayerFlags3 &= ~APlayerController::bAutoTurn;
	PC->AutoTurnMode = 3;
	EXPECT_EQ(PawnQueries->GetViewAssistTurn(PC, false).Yaw, 0);
}

// Auto pitch with the sample's settings (a delay of 1 s, 30 degrees a
// second halved, a hold of 0.2 s): once the clock (restarted as a new aim
// target's is) passes the delay, the pitch follows the line to German0's
// middle and takes over from the held look; without a target it goes back
// to the class's pitch and parks the clock. The pawn's tick then turns the
// view toward that pitch at most AutoPitchMaxRate a second.
TEST_F(JexPlayerControllerTest, AutoPitchFollowsTheAimTargetAfterItsDelayAndThePawnTurnsTowardIt)
{
	auto* Input = (UPlayerInput*)UObject::ConstructObject(UPlayerInput::GetClassObject(), PC, FName(*Named("Input"), FNAME_Add), 0);
	PC->PlayerInput = Input;
	Input->HoldTime = 5.f;
	PC->AimTarget = Sentry;
	PC->PlayerFlags3 |= APlayerController::bAutoPitch;
	AjexPlayerController::AutoPitchTimer = 0.f;
	PC->AimPitch = PC->AutoPitchTarget = 0.f;
	for (INT i = 0; i < 4; i++)
		PC->Tick(0, 0.25f);
	EXPECT_EQ(PC->AutoPitchTarget, 0.f) << "the delay not passed";
	EXPECT_EQ(Input->HoldTime, 5.f);
	EXPECT_TRUE(PC->PlayerFlags3 & APlayerController::bAutoPitch);
	PC->Tick(0, 0.25f);
	const FVector Middle = Sentry->Location + FVector(0.f, 0.f, Sentry->CollisionHeight * 0.5f);
	FLOAT Toward = (FLOAT)(Middle - (Body->Location + FVector(0.f, 0.f, Body->EyeHeight) + Body->ViewBobOffset)).ToRotator().Pitch * 360.f / 65535.f;
	if (Toward > 180.f)
		Toward -= 360.f;
	EXPECT_NEAR(PC->AutoPitchTarget, Toward, 1e-3f);
	EXPECT_NEAR(std::fabs(PC->AimPitch), std::min(std::fabs(Toward), PC->AutoPitchRate * 0.5f * 0.25f), 1e-3f);
	EXPECT_EQ(Input->HoldTime, PC->AutoPitchHold);
	EXPECT_FALSE(PC->PlayerFlags3 & APlayerController::bAutoPitch);
	PC->AimTarget = nullptr;
	PC->Tick(0, 0.25f);
	EXPECT_EQ(PC->AutoPitchTarget, 0.f);
	EXPECT_EQ(AjexPlayerController::AutoPitchTimer, -36000.f);

	// The pawn's side: toward AimPitch, at most AutoPitchMaxRate a second,
	// the view's pitch read as signed.
	ASSERT_NE(PawnQueries, nullptr);
	PC->PlayerFlags3 |= APlayerController::bAutoPitch;
	const INT Step = (INT)(0.1f * PC->AutoPitchMaxRate * 65535.f / 360.f);
	const struct
	{
		FLOAT AimPitch;
		INT ViewPitch;
		INT Turn;
	} Pitches[] = {{10.f, 0, Step}, {1.f, 0, 182}, {0.f, 65000, Step}, {0.f, 1000, -Step}, {0.f, 300, -300}};
	for (const auto& P : Pitches)
	{
		SCOPED_TRACE(P.ViewPitch);
		PC->AimPitch = P.AimPitch;
		PC->Rotation.Pitch = P.ViewPitch;
		EXPECT_EQ(PawnQueries->GetMoveAssistTurn(PC, 0.1f).Pitch, P.Turn);
	}
	PC->PlayerFlags3 &= ~APlayerController::bAutoPitch;
	EXPECT_EQ(PawnQueries->GetMoveAssistTurn(PC, 0.1f).Pitch, 0);
}

TEST_F(JexPlayerControllerTest, TheCrosshairEasesBackAtTwiceItsSpeedWithoutAPull)
{
	// The target sits at the screen centre: nothing pulls.
	PC->AimTarget = Sentry;
	PC->JexFlags |= AjexPlayerController::bSoftLockEnabled;
	PC->SoftLockCrosshairSpeed = 100.f;
	PC->TargetScreenSizeSq = 400.f;
	PC->SoftLockCrosshairOffset = FVector(30.f, 40.f, 5.f);
	EXPECT_FALSE(PC->UpdateSoftLockCrosshair(0.1f));
	EXPECT_NEAR(PC->SoftLockCrosshairOffset.X, 18.f, 1e-3f);
	EXPECT_NEAR(PC->SoftLockCrosshairOffset.Y, 24.f, 1e-3f);
	EXPECT_EQ(PC->SoftLockCrosshairOffset.Z, 0.f);
	// While the plain aim trace hits a pawn, at its own speed.
	PC->DirectAimTarget = Sentry;
	PC->SoftLockCrosshairOffset = FVector(30.f, 40.f, 0.f);
	PC->UpdateSoftLockCrosshair(0.1f);
	EXPECT_NEAR(PC->SoftLockCrosshairOffset.X, 24.f, 1e-3f);
	EXPECT_NEAR(PC->SoftLockCrosshairOffset.Y, 32.f, 1e-3f);
	// Close enough: it lands on the centre.
	PC->SoftLockCrosshairOffset = FVector(3.f, 4.f, 0.f);
	PC->UpdateSoftLockCrosshair(0.1f);
	EXPECT_EQ(PC->SoftLockCrosshairOffset, FVector(0.f, 0.f, 0.f));
}

TEST_F(JexPlayerControllerTest, TheLookSlowsInTheSoftLockBoxAndAnInnerPartAsWideAsTheBoxKeepsTheLeastWeight)
{
	PC->SoftLockZoneWidth = 120.f;
	PC->SoftLockZoneHeight = 80.f;
	PC->SoftLockMinSpeedWeight = 0.25f;
	for (FLOAT Inner : {0.5f, 1.f})
	{
		PC->SoftLockInnerFraction = Inner;
		PC->ComputeSoftLockSpeedWeight(Sentry);
		EXPECT_EQ(PC->LookSpeedScaleYaw, 0.25f);
		EXPECT_EQ(PC->LookSpeedScalePitch, 0.25f);
		EXPECT_EQ(PC->SoftLockScreenX, 240);
		EXPECT_EQ(PC->SoftLockScreenY, 136);
	}
	PC->ComputeSoftLockSpeedWeight(nullptr);
	EXPECT_EQ(PC->LookSpeedScaleYaw, 1.f);
	EXPECT_EQ(PC->SoftLockScreenX, 0);
	// Asked from script before the projection interaction is made: the
	// target is not placed at its world position read as a pixel.
	PC->ProjectionInteraction = nullptr;
	PC->SoftLockInnerFraction = 0.5f;
	PC->ComputeSoftLockSpeedWeight(Sentry);
	EXPECT_EQ(PC->SoftLockScreenX, 240);
	EXPECT_EQ(PC->SoftLockScreenY, 136);
}

TEST_F(JexPlayerControllerTest, TheAimAssistTurnsThroughTheSmallerAngle)
{
	// Yaws -16385 and 16384 lie 32769 units apart one way, 32767 the other.
	// The direction whose rotator has Yaw (half a unit further out: the
	// rotator truncates toward zero).
	auto Along = [](INT Yaw) {
		const double Turn = ((double)Yaw + (Yaw < 0 ? -0.5 : 0.5)) * 6.283185307179586 / 65536.0;
		return FVector((FLOAT)std::cos(Turn), (FLOAT)std::sin(Turn), 0.f);
	};
	EXPECT_EQ(Along(-16385).ToRotator().Yaw, -16385);
	EXPECT_EQ(Along(16384).ToRotator().Yaw, 16384);
	const FRotator Small = AjexPlayerController::AimAssistTurn(Along(-16385), Along(16384), 0.1f);
	EXPECT_LT(Small.Yaw, 0);
	EXPECT_NEAR((FLOAT)Small.Yaw, -0.1f * 65536.f / 6.283185f, 40.f);
	// A step past the angle turns all the way.
	const FRotator Whole = AjexPlayerController::AimAssistTurn(Along(0), Along(1000), 1.f);
	EXPECT_NEAR((FLOAT)Whole.Yaw, 1000.f, 2.f);
}

TEST_F(JexPlayerControllerTest, AnOraclePauserLevelTicksThePlayerOnOddFramesOnly)
{
	World.Info->OraclePauser = Sentry;
	const INT FrameBefore = EngineFrameCounter;
	for (INT Frame : {2, 3, 4, 5})
	{
		EngineFrameCounter = Frame;
		const FLOAT Before = PC->PlayerTime;
		PC->Tick(0, 0.05f);
		EXPECT_EQ(PC->PlayerTime > Before, (Frame & 1) == 1) << Frame;
	}
	EngineFrameCounter = FrameBefore;
}

// The sample's controller draws its aiming arc with a texture of its own:
// a band across the middle rows, solid at its centre, clear at its edges.
TEST_F(JexPlayerControllerTest, TheSampleArcTextureIsABandSolidAtItsMiddle)
{
	auto* Arc = Cast<UTexture>(PC->TargetArcMaterial);
	ASSERT_NE(Arc, nullptr);
	EXPECT_STREQ(Arc->GetName(), "SampleTargetArc");
	EXPECT_EQ(PC->TargetArcUL, 16);
	EXPECT_EQ(PC->TargetArcVL, 16);
	EXPECT_EQ(Arc->GetTexel(5, 7) >> 24, 0xFFu);
	EXPECT_EQ(Arc->GetTexel(5, 11) >> 24, 0x80u);
	EXPECT_EQ(Arc->GetTexel(5, 0) >> 24, 0u);
	EXPECT_EQ(Arc->GetTexel(5, 15) >> 24, 0u);
}

// The fire aim is corrected toward what the view meets: a player in the
// middle of room A looking west at its wall (its face 240 away, within the
// class's aim trace) fires from 30 under his eyes a little upward, toward the wall
// where his view meets it; with an aim trace shorter than the room, toward
// the trace's end. On a manned turret the aim is left as it is.
TEST_F(JexPlayerControllerTest, TheFireAimTurnsTowardWhatTheViewMeetsExceptOnAMannedTurret)
{
	AjexPawn* Aimer = Pawn(*Named("Aimer"), FVector(256.f, 256.f, 46.f), 1);
	ASSERT_NE(Aimer, nullptr);
	auto* C = Control<AjexPlayerController>(Aimer);
	ASSERT_NE(C, nullptr);
	C->JexPawn = Aimer;
	C->Rotation = FRotator(0, 32768, 0);
	const FVector Eye = Aimer->Location + FVector(0.f, 0.f, Aimer->EyeHeight);
	const FVector Start = Eye - FVector(0.f, 0.f, 30.f);
	const FLOAT UnitsPerRadian = 65536.f / 6.2831853f;
	const struct
	{
		FLOAT Range;
		FLOAT Reach;
	} Cases[] = {{C->AimTraceRange, 240.f}, {100.f, 100.f}};
	for (const auto& K : Cases)
	{
		SCOPED_TRACE(K.Range);
		C->AimTraceRange = K.Range;
		FRotator Aim(0, 32768, 77);
		C->AdjustAim(Start, Aim);
		EXPECT_NEAR(Aim.Pitch & 0xffff, std::atan(30.f / K.Reach) * UnitsPerRadian, 20.f);
		EXPECT_NEAR(Aim.Yaw & 0xffff, 32768, 1);
		EXPECT_EQ(Aim.Roll, 77) << "the roll is kept";
	}
	auto* Gun = (ATurretWeapon*)UObject::ConstructObject(ATurretWeapon::GetClassObject(), World.Level->GetOuter(), FName(*Named("Turret"), FNAME_Add), 0);
	Aimer->Turret = Gun;
	Aimer->PawnFlags |= AjexPawn::bManningTurret;
	FRotator Aim(0, 32768, 0);
	C->AdjustAim(Start, Aim);
	EXPECT_EQ(Aim, FRotator(0, 32768, 0));
	Aimer->PawnFlags &= ~AjexPawn::bManningTurret;
	Aimer->Turret = nullptr;
}

// Pressed against room A's west wall, the view meets the wall nearer than
// the muzzle reaches (or ahead of it by less than the muzzle stands off
// the view): the shot leaves the muzzle along the view, never turned back
// toward the wall's face behind or beside it.
TEST_F(JexPlayerControllerTest, CoverNearerThanTheMuzzleLeavesTheShotAlongTheView)
{
	AjexPawn* Aimer = Pawn(*Named("Aimer"), FVector(256.f, 256.f, 46.f), 1);
	ASSERT_NE(Aimer, nullptr);
	auto* C = Control<AjexPlayerController>(Aimer);
	ASSERT_NE(C, nullptr);
	C->JexPawn = Aimer;
	// Facing west, the wall's face (x 16) one unit beyond the cylinder.
	Aimer->Location.X = 16.f + Aimer->CollisionRadius + 1.f;
	C->Rotation = FRotator(0, 32768, 0);
	const FVector Eye = Aimer->Location + FVector(0.f, 0.f, Aimer->EyeHeight);
	const FLOAT Face = Eye.X - 16.f;
	const struct
	{
		const char* Case;
		FVector Muzzle;
	} Cases[] = {
		{"the muzzle past the face", FVector(-(Face + 10.f), 8.f, -10.f)},
		{"the muzzle at the face", FVector(-Face, 8.f, -10.f)},
		{"the face ahead by less than the muzzle's offset", FVector(-(Face - 5.f), 8.f, -10.f)},
	};
	for (const auto& K : Cases)
	{
		SCOPED_TRACE(K.Case);
		FRotator Aim(0, 32768, 77);
		C->AdjustAim(Eye + K.Muzzle, Aim);
		EXPECT_NEAR((Aim.Pitch + 32768) & 0xffff, 32768, 1);
		EXPECT_NEAR(Aim.Yaw & 0xffff, 32768, 1);
		EXPECT_EQ(Aim.Roll, 77);
	}
	// The face farther ahead of the muzzle than its offset: toward the hit.
	FRotator Aim(0, 32768, 0);
	C->AdjustAim(Eye + FVector(-(Face - 40.f), 8.f, -10.f), Aim);
	EXPECT_GT(std::abs((Aim.Yaw & 0xffff) - 32768), 100);
	EXPECT_GT(Aim.Pitch & 0xffff, 100);
	EXPECT_LT(Aim.Pitch & 0xffff, 16384);
}
