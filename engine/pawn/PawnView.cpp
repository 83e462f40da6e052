/*
 * Works out where a pawn's eye sits, how its view bobs and which way it faces. The eye and bob
 * steps blend values kept on the pawn from call to call, so each call must get the time passed
 * since the last. Turning has two routes: one sets a desired rotation or hands the aim to a script
 * event, the other turns the pawn at once.
 */
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

#include <algorithm>
#include <cmath>

namespace
{
	// The eye's ceiling probe: world geometry and actors.
	constexpr DWORD EyeTraceFlags = 0xBF;
}

void APawn::UpdateEyeHeight(FLOAT DeltaTime)
{
	if (!Controller)
	{
		EyeHeight = 0.f;
		return;
	}
	if (ActorFlags3 & bTearOff)
	{
		EyeHeight = 0.f;
		// Without this flag TickAfterPhysics calls here only for a pawn with a player controller.
		PawnFlags1 &= ~bEyeHeightUpdates;
		return;
	}

	const FLOAT H = CollisionHeight;
	FLOAT Limit = H + EyeCeilingRoom;
	FCheckResult Hit;
	const FVector Start = Location + FVector(0.f, 0.f, H);
	// The probe reaches EyeCeilingGap past the highest eye position, so a ceiling at its very end
	// gives the same Limit as no ceiling and the cap never jumps.
	const FVector End = Location + FVector(0.f, 0.f, H + EyeCeilingRoom + EyeCeilingGap);
	if (OwningLevel && !OwningLevel->LineCheckFirstHit(Hit, this, End, Start, EyeTraceFlags, FVector(0.f, 0.f, 0.f)))
		Limit = Hit.Location.Z - Location.Z - EyeCeilingGap;

	const FLOAT Dilation = Level ? Level->TimeDilation : 1.f;
	FLOAT J = 1.f;
	if (Dilation != 0.f)
	{
		const FLOAT Rate = (Controller->WantsSlowEyeSmoothing() ? 5.f : 10.f) * DeltaTime;
		// J is the share of the way covered in this call: a DeltaTime of 0.02 at rate 10 gives
		// 0.2. The cap at 1 stops a long frame from overshooting; zero dilation leaves J at 1, so
		// the eye snaps.
		J = std::min(Rate / Dilation, 1.f);
	}
	const FLOAT I = 1.f - J;

	APawn* Driven = Controller->Pawn;
	if (Driven && Driven->Physics == PM_Walking && !(PawnFlags1 & bNoEyeSmoothing))
	{
		// The eye keeps its world height for a moment over a step.
		const FLOAT E = (EyeHeight - (Location.Z - OldEyeBaseZ)) * I + BaseEyeHeight * J;
		// With eye and base height 50, J 0.2 and a step up of 20, E is 30 * 0.8 + 10 = 34: the eye
		// rises 4 in the world, not 20.
		EyeHeight = E < -H / 2.f ? -H / 2.f : std::min(Limit, E);
	}
	else
	{
		// The flag lasts for one update; the next walking one smooths steps again.
		PawnFlags1 &= ~bNoEyeSmoothing;
		EyeHeight = std::min(Limit, EyeHeight * I + BaseEyeHeight * J);
	}
	Controller->RestorePawnView(DeltaTime);
}

void APawn::CheckBob(FLOAT DeltaTime, FVector Y)
{
	if (!(PawnFlags3 & bViewBobEnabled))
	{
		BobPhase = 0.f;
		ViewBobOffset = FVector(0.f, 0.f, 0.f);
		return;
	}
	BobAmplitude = std::clamp(BobAmplitude, -0.5f, 0.5f);
	if (Physics != PM_Walking)
	{
		BobPhase = 0.f;
		ViewBobOffset = ViewBobOffset * (1.f - std::min(8.f * DeltaTime, 1.f));
		return;
	}
	const FLOAT Speed = Velocity.Size();
	if (Speed < 10.f)
		BobPhase += 0.2f * DeltaTime;
	else
		// A pawn without a ground speed bobs at its slowest rate rather
		// than at an infinite one.
		BobPhase += DeltaTime * ((GroundSpeed != 0.f ? 0.7f * Speed / GroundSpeed : 0.f) + 0.3f);
	ViewBobOffset = Y * (BobAmplitude * Speed * std::sin(8.f * BobPhase));
	const FLOAT Settle = std::min(16.f * DeltaTime, 1.f);
	// Settles before LandingDip is added below, so a new dip first shows in the next call's
	// offset.
	AppliedBobHeight = (1.f - Settle) * AppliedBobHeight;
	ViewBobOffset.Z = AppliedBobHeight;
	if (Speed > 10.f)
		ViewBobOffset.Z += BobAmplitude * 0.75f * Speed * std::sin(16.f * BobPhase);
	if (LandingDip > 0.01f)
	{
		AppliedBobHeight += Settle * LandingDip;
		LandingDip *= 1.f - 8.f * DeltaTime;
	}
}

void APawn::RotateTowardFocus(AActor* Focus, FVector FocalPoint)
{
	if ((PawnFlags2 & bNoFocusRotation) || Physics == PM_Spider)
		return;
	if (!(PawnFlags1 & bMoveIndependentOfFacing) && (Physics == PM_Flying || Physics == PM_Swimming))
		Acceleration = (GlobalMath.UnitCoords / Rotation).XAxis * AccelRate;
	if (Focus)
	{
		FocalPoint = Focus->Location;
		AActor* SideStepFocus = Controller ? Controller->GetSideStepFocus() : nullptr;
		// While moving, the pawn looks parallel to the line from the side-step focus to the goal,
		// so a sideways offset does not turn it.
		if (SideStepFocus && Focus == Controller->GetMoveGoal() && (Velocity.X != 0.f || Velocity.Y != 0.f || Velocity.Z != 0.f))
			FocalPoint = Location + (Focus->Location - SideStepFocus->Location);
	}
	if (PawnFlags2 & bTurretAiming)
	{
		const FVector Origin = GetTargetPoint() + FVector(0.f, 0.f, BaseEyeHeight);
		FRotator Aim = (FocalPoint - Origin).ToRotator();
		SendEvent(FName("RotateTurret"), &Aim);
		return;
	}
	DesiredRotation = (FocalPoint - Location).ToRotator();
	// Wraps the yaw into 0 to 65535: -16384 becomes 49152.
	DesiredRotation.Yaw &= 0xffff;
	if (Physics == PM_Walking)
	{
		AActor* Goal = Controller ? Controller->GetMoveGoal() : nullptr;
		if (!Goal || !Goal->IsPawn())
			DesiredRotation.Pitch = 0;
	}
}

void APawn::FaceRotation(FRotator ViewRotation, FLOAT DeltaTime)
{
	(void)DeltaTime;
	if (Physics == PM_Walking || Physics == PM_Falling)
		ViewRotation.Pitch = 0;
	if (OwningLevel)
	{
		FCheckResult Hit;
		// A zero move, so only the rotation changes, by way of the level.
		OwningLevel->MoveActor(this, FVector(0.f, 0.f, 0.f), ViewRotation, Hit);
	}
	else
		Rotation = ViewRotation;
}
