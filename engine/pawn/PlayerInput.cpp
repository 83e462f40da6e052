// The player input object: the frame's input processing and the tap move.
#include "engine/pawn/PlayerInput.h"
#include "core/base/CoreGlobals.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(UPlayerInput, "Engine", "PlayerInput", CF_Config | CF_Transient)

#define NATIVE_MEMBER_CLASS UPlayerInput
#define NATIVE_MEMBER_NAME "PlayerInput"
#define NATIVE_MEMBER_FILE "engine/pawn/PlayerInputMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// A forward axis above this share of the pawn's ground speed holds
	// forward (the bindings scale that axis by the speed).
	constexpr FLOAT HeldForwardShare = 0.95f;
	// Look and turn while aiming, the look axis's share of the forward
	// stick, the strafe rate of the turn stick in key group 4, and the
	// quarter rates of strafing with the turn stick and of turning while
	// walking forward.
	constexpr FLOAT AimLookScale = 0.525f;
	constexpr FLOAT LookStickShare = 0.5f;
	constexpr FLOAT StickStrafeScale = 7.5f;
	constexpr FLOAT QuarterRate = 0.25f;
	// The key group whose stick strafes and whose turn buttons turn.
	constexpr INT StrafeKeyGroup = 4;
	// |input| truncated above this counts as moving.
	constexpr FLOAT MovingInput = 10.f;

	constexpr DWORD HeldMask = UPlayerInput::bHeldForward | UPlayerInput::bHeldBack | UPlayerInput::bHeldLeft | UPlayerInput::bHeldRight;
	constexpr INT FlipShift = 4;
	constexpr DWORD AimModes = APlayerController::bAimNoZoom | APlayerController::bAimZoom1 | APlayerController::bAimZoom2 | APlayerController::bAimZoom3;

	// A / B, or Neutral when B is zero (a default field of view, full-scale
	// axis or ramp time of 0 leaves the input as it is).
	FLOAT RatioOr(FLOAT A, FLOAT B, FLOAT Neutral) { return B != 0.f ? A / B : Neutral; }

	// The value truncated toward zero; what is no number counts as 0.
	FLOAT Truncated(FLOAT V) { return std::isnan(V) ? 0.f : std::trunc(V); }

	bool InTurnOnlyGame(APlayerController* PC)
	{
		ALevelInfo* Info = PC->Level;
		if (!Info || Info->NetMode != ALevelInfo::NM_Standalone)
			return false;
		AGameInfo* Game = Cast<AGameInfo>(Info->Game);
		return Game && (Game->GameInfoFlags & AGameInfo::bTurnOnlyInput);
	}
}

void UPlayerInput::ProcessInput(APlayerController* PC, FLOAT DeltaTime)
{
	APawn* Pawn = PC->Pawn;
	const APawn* PawnDefaults = (const APawn*)APawn::GetClassObject()->GetDefaultObject();
	// A pawn deaf to its player's input, heeded only when the pawn class's
	// defaults have the flag clear.
	const DWORD DefaultFlags5 = PawnDefaults ? PawnDefaults->ActorFlags5 : 0;
	if (Pawn && (Pawn->ActorFlags5 & AActor::bIgnorePlayerInput) && !(DefaultFlags5 & AActor::bIgnorePlayerInput))
		return;
	FLOAT& X = PC->TurnAxisInput;
	FLOAT& F = PC->ForwardAxisInput;

	// Held directions and their flips.
	const FLOAT HeldForwardAbove = HeldForwardShare * (Pawn ? Pawn->GroundSpeed : PawnDefaults ? PawnDefaults->GroundSpeed
																							   : 0.f);
	DWORD Held = 0;
	if (F > HeldForwardAbove)
		Held |= bHeldForward;
	if (F < 0.f)
		Held |= bHeldBack;
	if (PC->StrafeInput < 0.f)
		Held |= bHeldLeft;
	if (PC->StrafeInput > 0.f)
		Held |= bHeldRight;
	const DWORD Flips = ((InputFlags & HeldMask) ^ Held) << FlipShift;
	InputFlags = (InputFlags & ~(HeldMask | (HeldMask << FlipShift))) | Held | Flips;

	// The field of view scales the view axes.
	const APlayerController* PCDefaults = (const APlayerController*)APlayerController::GetClassObject()->GetDefaultObject();
	const FLOAT FovScale = PCDefaults ? RatioOr(PC->TargetFOV, PCDefaults->TargetFOV, 1.f) : 1.f;
	PC->LookUpInput *= FovScale;
	PC->TurnInput *= FovScale;

	if (InTurnOnlyGame(PC))
	{
		PC->TurnInput = RatioOr(X, AxisFullScale, 0.f);
		X = 0.f;
		F = 0.f;
		return;
	}

	const bool bTurret = Pawn && (Pawn->PawnFlags2 & APawn::bTurretAiming);
	const bool bAiming = (PC->PlayerFlags2 & AimModes) != 0;
	bool bWalksForward = false;
	if (bTurret)
	{
		PC->TurnInput += X * FovScale;
		PC->LookUpInput += F * LookStickShare * FovScale;
	}
	else if (PC->GetKeyGroup() == StrafeKeyGroup)
	{
		const DWORD Flags3 = PC->PlayerFlags3;
		if (bAiming)
		{
			PC->TurnInput += X * FovScale * AimLookScale;
			PC->LookUpInput += F * LookStickShare * FovScale * AimLookScale;
			if (Flags3 & APlayerController::bTurnInputPlus)
				PC->StrafeInput += StickStrafeScale * AxisFullScale;
			if (Flags3 & APlayerController::bTurnInputMinus)
				PC->StrafeInput -= StickStrafeScale * AxisFullScale;
		}
		else
		{
			PC->StrafeInput += X * StickStrafeScale;
			PC->ForwardInput += F;
			if (Flags3 & APlayerController::bTurnInputPlus)
			{
				X = AxisFullScale;
				PC->TurnInput += AxisFullScale * FovScale;
			}
			if (Flags3 & APlayerController::bTurnInputMinus)
			{
				X = -AxisFullScale;
				PC->TurnInput -= AxisFullScale * FovScale;
			}
		}
		PC->PlayerFlags3 &= ~(APlayerController::bTurnInputPlus | APlayerController::bTurnInputMinus);
	}
	else if (PC->bStrafeWithTurnAxis)
	{
		PC->StrafeInput += X * FovScale * QuarterRate;
		PC->ForwardInput += F;
	}
	else if (bAiming)
	{
		PC->TurnInput += X * FovScale * AimLookScale;
		PC->LookUpInput += F * LookStickShare * FovScale * AimLookScale;
	}
	else
	{
		PC->TurnInput += X * FovScale;
		PC->ForwardInput += F;
		bWalksForward = PC->ForwardInput != 0.f;
	}

	if (PC->LookSuppressTime > 0.f)
	{
		PC->LookSuppressTime = std::max(PC->LookSuppressTime - DeltaTime, 0.f);
		PC->LookUpInput = 0.f;
	}
	if (InputFlags & bInvertLookUp)
		PC->LookUpInput = -PC->LookUpInput;

	// The ramp time of an axis value: full deflection takes InputRampTime.
	auto RampTime = [this](FLOAT V) {
		return std::min(RatioOr(std::fabs(V), AxisFullScale, 0.f) * InputRampTime, InputRampTime);
	};
	if (bWalksForward)
	{
		TurnRampTime = QuarterRate * RampTime(X);
		PC->TurnInput *= QuarterRate;
	}
	else if (PC->TurnInput != 0.f)
	{
		if (LastTurnInput * PC->TurnInput <= 0.f)
			TurnRampTime = 0.f;
		TurnRampTime += DeltaTime;
		PC->TurnInput *= std::min(1.f, RatioOr(TurnRampTime, RampTime(X), 1.f));
	}
	if (PC->LookUpInput != 0.f)
	{
		if (LastLookUpInput * PC->LookUpInput <= 0.f)
			LookUpRampTime = 0.f;
		LookUpRampTime += DeltaTime;
		PC->LookUpInput *= std::min(1.f, RatioOr(LookUpRampTime, RampTime(Truncated(F)), 1.f));
	}
	X = 0.f;
	F = 0.f;

	// The look speed the soft lock chose, and how long the look is held.
	PC->TurnInput *= PC->LookSpeedScaleYaw;
	PC->LookUpInput *= PC->LookSpeedScalePitch;
	HoldTime = PC->TurnInput != 0.f || PC->LookUpInput != 0.f ? HoldTime + DeltaTime : 0.f;

	// The key-action tables see the move and the look, then lock them.
	if (PC->ForwardInput != 0.f || PC->StrafeInput != 0.f)
		PC->MarkActionIntercepted(FName(NAME_AXISMOVE));
	if (PC->LookUpInput != 0.f || PC->TurnInput != 0.f)
		PC->MarkActionIntercepted(FName(NAME_AXISROTATE));
	if (PC->IsActionBlocked(FName(NAME_AXISMOVE)))
		PC->ForwardInput = PC->StrafeInput = 0.f;
	if (PC->IsActionBlocked(FName(NAME_AXISROTATE)))
		PC->LookUpInput = PC->TurnInput = 0.f;
	LastTurnInput = PC->TurnInput;
	LastLookUpInput = PC->LookUpInput;

	// View centring.
	DWORD& Flags = PC->PlayerFlags1;
	if (PC->bHoldCentreView)
		Flags = (Flags | APlayerController::bCentreView) & ~APlayerController::bManualPitch;
	else if (PC->LookUpInput != 0.f)
		Flags = (Flags & ~APlayerController::bCentreView) | APlayerController::bManualPitch;
	else if ((Flags & APlayerController::bAutoLevelView) && !(Flags & APlayerController::bFreeViewPitch))
		Flags = (Flags | APlayerController::bCentreView) & ~APlayerController::bManualPitch;
	if (bTurret)
		return;

	// Sustained movement.
	const DWORD Flags2 = PC->PlayerFlags2;
	const bool bMoving = (std::fabs(Truncated(PC->ForwardInput)) > MovingInput && !(Flags2 & AimModes)) ||
		(PC->bCountStrafeAsMoving && !(Flags2 & APlayerController::bAimNoZoom) && std::fabs(Truncated(PC->StrafeInput)) > MovingInput);
	MoveTime = bMoving ? MoveTime + DeltaTime : 0.f;
	if (MoveTime > PC->SustainedMoveDelay)
	{
		PC->PlayerFlags3 |= APlayerController::bSustainedMove;
		const FLOAT Elapsed = MoveTime - PC->SustainedMoveDelay;
		PC->SustainedMoveAmount = Elapsed < PC->SustainedMoveRampTime ? Elapsed / PC->SustainedMoveRampTime * PC->SustainedMoveMax : PC->SustainedMoveMax;
	}
	else
		PC->PlayerFlags3 &= ~APlayerController::bSustainedMove;

	if (PC->LookUpInput != 0.f && !PC->bNoRestoreAngleStop)
		PC->SendEvent(FName("StopRestoreAngle", FNAME_Add), nullptr);
	if (PC->PlayerFlags3 & APlayerController::bScaleLookInput)
	{
		PC->LookUpInput *= PC->AimLookUpScale;
		PC->TurnInput *= PC->AimTurnScale;
	}
	PC->HandleWalking();
}

BYTE UPlayerInput::CheckTapMove(APlayerController* PC, FLOAT DeltaTime)
{
	const BYTE State = PC->TapMoveState;
	BYTE Fired = State == TAP_InProgress ? TAP_InProgress : TAP_None;
	if (TapWindow <= 0.f)
		return Fired;
	if (State == TAP_InProgress)
	{
		if (PC->Pawn && PC->Pawn->Physics == PM_Walking)
		{
			TapTimer = 0.f;
			PC->TapMoveState = TAP_Finished;
		}
	}
	else if (State != TAP_Finished)
	{
		auto Tapped = [this](DWORD Flip, DWORD Held) { return (InputFlags & Flip) && (InputFlags & Held); };
		BYTE Direction = TAP_None;
		if (Tapped(bFlipForward, bHeldForward))
			Direction = TAP_Forward;
		else if (Tapped(bFlipBack, bHeldBack))
			Direction = TAP_Back;
		else if (Tapped(bFlipLeft, bHeldLeft))
			Direction = TAP_Left;
		else if (Tapped(bFlipRight, bHeldRight))
			Direction = TAP_Right;
		if (Direction != TAP_None)
		{
			if (Direction == State)
				Fired = Direction;
			else
				TapTimer = TapWindow + 0.5f * DeltaTime;
			PC->TapMoveState = Direction;
		}
	}

	const BYTE Now = PC->TapMoveState;
	bool bRearm = false;
	if (Now == TAP_Finished)
	{
		TapTimer = std::min(TapTimer - DeltaTime, 0.f);
		bRearm = TapTimer < -TapRearmSeconds;
	}
	else if (Now >= TAP_Left && Now <= TAP_Back)
	{
		TapTimer -= DeltaTime;
		bRearm = TapTimer < 0.f;
	}
	if (bRearm)
	{
		PC->TapMoveState = TAP_None;
		TapTimer = TapWindow;
	}
	return Fired;
}

DWORD UPlayerInput::execPlayerInput(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UObject* Controller = Stack.ReadObjectParm();
	const FLOAT DeltaTime = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	if (APlayerController* PC = Cast<APlayerController>(Controller))
		((UPlayerInput*)Context)->ProcessInput(PC, DeltaTime);
	return NR_NoValue;
}

namespace
{
	FNativeRow PlayerInputNatives[] = {
		{"intUPlayerInputexecPlayerInput", &UPlayerInput::execPlayerInput, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindPlayerInputNative(const TCHAR* Name)
{
	return FindNativeRow(PlayerInputNatives, Name);
}
