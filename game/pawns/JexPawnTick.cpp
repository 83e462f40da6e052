// The game pawn's tick: the controller's direct look, the look at a point of
// interest, the local player's assists, the interlaced tick frames, the
// walk bob and the view offset's return.
#include "game/pawns/JexPawn.h"
#include "core/math/MathGlobals.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "game/pawns/PawnQueries.h"
#include "net/service/JexBaseNames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
	// How far ahead of the aim origin a directly looking pawn aims.
	constexpr FLOAT DirectLookAhead = 60.f;
	// A pawn drawn within this much more than a frame ago ticks every frame.
	constexpr FLOAT RecentlyDrawnSlack = 0.05f;
	// Below this smoothed speed the walk bob is off.
	constexpr FLOAT WalkBobMinSpeed = 10.f;

	bool IsMoving(const AActor* A)
	{
		const FVector& Acc = A->Acceleration;
		const FVector& V = A->Velocity;
		return Acc.X != 0.f || Acc.Y != 0.f || V.X != 0.f || V.Y != 0.f || V.Z != 0.f;
	}

	bool IsPlayerController(const AController* C) { return C && (C->ActorFlags3 & AActor::bIsPlayerController); }

	// The script event "FindPointOfInterest": whether it answered anything
	// but 0. Its answer may be any value of at most 8 bytes (a bool or a
	// reference); a pawn whose class lacks the event finds nothing.
	bool FindPointOfInterest(AjexPawn* Pawn)
	{
		UFunction* Event = Pawn->FindScriptFunction(JEXBASE_FindPointOfInterest);
		alignas(16) BYTE Parms[16] = {};
		if (!Event || Event->ReturnValueOffset == 0xFFFF || Event->ParamsSize > sizeof(Parms) || Event->ReturnValueOffset >= Event->ParamsSize)
			return false;
		Pawn->CallEvent(Event, Parms);
		for (INT i = Event->ReturnValueOffset; i < Event->ParamsSize && i < Event->ReturnValueOffset + 8; i++)
			if (Parms[i])
				return true;
		return false;
	}
}

UBOOL AjexPawn::Tick(INT TickType, FLOAT DeltaSeconds)
{
	const UBOOL Result = APawn::Tick(TickType, DeltaSeconds);
	if (!Result)
		return 0;
	if (IsPendingDelete() || Health <= 0 || !Controller)
		return Result;
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;

	if (Controller->ControllerFlags & AController::bDirectLook)
	{
		const FVector Ahead = (GlobalMath.UnitCoords / Controller->Rotation).XAxis;
		SetAimAtPoint(AimOriginPoint + Ahead * DirectLookAhead, 1);
	}
	else if ((LookFlags & bLookAtControl) && NextLookAroundTime < Now)
	{
		RegisterJexBaseNames();
		if (LookFlags & bHoldPointOfInterest)
		{
			if (PointOfInterest)
				UpdatePointOfInterestLook(PointOfInterest);
			else
				LookFlags &= ~bHoldPointOfInterest;
		}
		else if (MayLookAround())
		{
			if (!FindPointOfInterest(this))
				PointOfInterest = nullptr;
			UpdatePointOfInterestLook(PointOfInterest);
		}
		else if (PointOfInterest)
		{
			PointOfInterest = nullptr;
			UpdatePointOfInterestLook(nullptr);
		}
	}

	// The local player's assists turn its view while it plays this pawn.
	if (Controller && Level && Controller == Level->GetLocalPlayerController())
	{
		const bool Moving = IsMoving(this);
		const FRotator Turn = PawnQueries->GetViewAssistTurn(Controller, Moving);
		if (Turn.Yaw != 0)
			Controller->Rotation = Controller->Rotation + Turn;
		if (Moving)
		{
			const FRotator Pitch = PawnQueries->GetMoveAssistTurn(Controller, DeltaSeconds);
			if (Pitch.Pitch != 0)
				Controller->Rotation = Controller->Rotation + Pitch;
		}
	}
	return Result;
}

UBOOL AjexPawn::MayLookAround()
{
	if (Controller && Controller->Enemy)
		return 0;
	if (!IsMoving(this))
		return 1;
	// While moving only at walking pace: the speed a latent move asks for
	// at most.
	return FullDesiredSpeed <= WalkSpeedFraction;
}

void AjexPawn::UpdatePointOfInterestLook(AActor* Target)
{
	if (!(LookFlags & bLookAtControl))
		return;
	if (Target)
		SetLookingAtTarget(Target, 1, 1);
	else
		ResetLookAt(1, 1, 0);
}

UBOOL AjexPawn::IsInterlacedTickFrame(INT Frame, FLOAT DeltaSeconds)
{
	if (Level && Level->NetPlayMode != ALevelInfo::NM_Standalone)
		return 1;
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	if (Now > LastTickCheckTime)
	{
		LastTickCheckTime = Now;
		const bool Ticks = LastRenderedTime + DeltaSeconds + RecentlyDrawnSlack > Now || AAnimPawn::IsInterlacedTickFrame(Frame, DeltaSeconds);
		if (Ticks)
			PawnFlags |= bTickFrameCached;
		else
			PawnFlags &= ~bTickFrameCached;
	}
	return (PawnFlags & bTickFrameCached) != 0;
}

void AjexPawn::ConfigureInterlacedTick()
{
	const INT Divider = InterlacedTick & 0x0f;
	if (Divider < FirstInterlacePeriod)
		return;
	const INT Phase = CustomInterlacePhaseCount(1) < CustomInterlacePhaseCount(0) ? 1 : 0;
	InterlacedTick = (BYTE)(Divider | (Phase << 4));
	if (InterlacedTickFlags & bInterlacedPhaseSet)
		return;
	CustomInterlacePhaseCount(Phase)++;
	// The per-period count shared with the engine's actors is counted at
	// the place of the phase (the counts of periods 2 and 3): the engine's
	// table holds every period, so both places exist.
	InterlacePhaseCounter(FirstInterlacePeriod + Phase)++;
	InterlacedTickFlags |= bInterlacedPhaseSet;
}

void AjexPawn::CheckBob(FLOAT DeltaTime, FVector Axis)
{
	if (PawnQueries->IsViewLocked(Controller) || AccelRate == 0.f || !(PawnFlags3 & bViewBobEnabled))
	{
		BobPhase = 0.f;
		ViewBobOffset = FVector(0.f, 0.f, 0.f);
		return;
	}
	BobAmplitude = std::clamp(BobAmplitude, -0.5f, 0.5f);
	if (Physics == PM_Walking)
	{
		RegisterJexBaseNames();
		struct
		{
			FLOAT DeltaTime;
			FVector Axis;
		} Parms = {DeltaTime, Axis};
		// A class without the event bobs as the native does.
		if (!CallEventWith(this, JEXBASE_CalculateWalkingWalkBob, &Parms, sizeof(Parms)))
			CalculateWalkingWalkBob(DeltaTime, Axis);
	}
	else
	{
		APawn::CheckBob(DeltaTime, Axis);
	}
	const bool BehindView =
		IsPlayerController(Controller) && (((APlayerController*)Controller)->PlayerFlags1 & APlayerController::bThirdPersonView);
	if (Physics != PM_Walking || WalkBobSpeed < WalkBobMinSpeed || BehindView)
	{
		BobPhase = 0.f;
		ViewBobOffset = FVector(0.f, 0.f, 0.f);
	}
}

void AjexPawn::CalculateWalkingWalkBob(FLOAT DeltaTime, const FVector& Axis)
{
	const FLOAT Speed = Velocity.Size();
	const FLOAT Ground = GroundSpeed;
	FLOAT S = WalkBobSpeed;
	if (Speed < S)
		S = std::max(Speed, S - 2.f * Ground * DeltaTime);
	else
		S = std::min(Speed, S + 2.f * Ground * DeltaTime);
	WalkBobSpeed = S;
	// Without a ground speed the bob steps as a slow pawn's does (its rate
	// would be infinite).
	if (S < WalkBobMinSpeed || !(Ground > 0.f))
		BobPhase += DeltaTime * 0.2f;
	else
		BobPhase += DeltaTime * S / Ground;
	ViewBobOffset = Axis * (BobAmplitude * S * std::sin(8.f * BobPhase));
	const FLOAT Settle = std::min(1.f, 16.f * DeltaTime);
	AppliedBobHeight *= 1.f - Settle;
	ViewBobOffset.Z = AppliedBobHeight;
	if (S > WalkBobMinSpeed)
		ViewBobOffset.Z += BobAmplitude * 0.75f * S * std::sin(16.f * BobPhase);
	if (LandingDip > 0.01f)
	{
		AppliedBobHeight += Settle * LandingDip;
		LandingDip *= 1.f - 8.f * DeltaTime;
	}
}

void AjexPawn::RestoreViews(FLOAT DeltaTime)
{
	if (ViewOffset.X == 0.f)
		return;
	const FVector Old = ViewOffset;
	auto Toward0 = [](FLOAT Value, FLOAT Step) {
		Step = std::fabs(Step);
		return Value > 0.f ? std::max(0.f, Value - Step) : std::min(0.f, Value + Step);
	};
	ViewOffset.X = Toward0(Old.X, ViewRestoreRate[0] * DeltaTime);
	ViewOffset.Y = Toward0(Old.Y, ViewRestoreRate[1] * DeltaTime);
	if (!IsPlayerController(Controller))
		return;
	FRotator Turned = Controller->Rotation;
	Turned.Yaw = (INT)((DWORD)Turned.Yaw - (DWORD)FloatToIntTruncate(Old.X - ViewOffset.X));
	Turned.Roll = (INT)((DWORD)Turned.Roll - (DWORD)FloatToIntTruncate(Old.Y - ViewOffset.Y));
	Controller->SetRotation(Turned);
}
