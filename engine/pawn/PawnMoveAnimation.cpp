// The pawn's movement animation: the directional channels blended by the
// direction of travel, their play rates scaled by speed, turning in place,
// and the script events that pick whole-body animations.
#include "core/math/MathGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/mesh/MeshLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

#include <cmath>

namespace
{
	// The movement channels of the skeletal instance.
	constexpr INT CHAN_TurnRight = 2;
	constexpr INT CHAN_TurnLeft = 3;
	constexpr INT CHAN_Forward = 4;
	constexpr INT CHAN_Backward = 5;
	constexpr INT CHAN_SidePositive = 6;
	constexpr INT CHAN_SideNegative = 7;
	// The hand-over copies of 4 to 7 sit this many channels further on.
	constexpr INT HandOverOffset = 4;
	constexpr INT CHAN_End = 12;
	// MovementAnims entries of the turn-in-place sequences.
	constexpr INT ANIM_TurnLeft = 12;
	constexpr INT ANIM_TurnRight = 13;

	// Updates below the walking speed before the pawn counts as walking.
	constexpr BYTE WalkDebounceUpdates = 6;
	// Above this share of the facing the pawn moves forward (or, below
	// its negative, backward); between them it moves sideways.
	constexpr FLOAT DirectionalShare = 0.2f;
	// A sideways weight above this gets the diagonal blend.
	constexpr FLOAT DiagonalWeight = 0.1f;
	// Turning in place: the yaw rate (units per second) that starts it,
	// and the rate that plays the turn sequence at its natural speed.
	constexpr FLOAT TurnInPlaceRate = 2000.f;
	constexpr FLOAT TurnPlayRate = 16384.f;
	// The physics mode of root-motion walking, which turns in place too.
	constexpr BYTE PM_TurnsInPlace = 12;
	// Only a pawn driven from here (a role above a simulated copy's) turns in
	// place.
	constexpr BYTE SimulatedProxyRole = 2;
	// The controller's flag word bit that keeps a changed physics mode from
	// asking for the waiting animation, and the pawn's first actor flag
	// word bit that asks for it anyway.
	constexpr DWORD ControllerSkipsWaitingBit = 1u << 12;
	constexpr DWORD PawnAlwaysWaitsBit = 1u << 29;

	// Num / Den, or 0 when Den is 0: a rate or a step with nothing to
	// divide by is none.
	FLOAT RatioOrNone(FLOAT Num, FLOAT Den) { return Den != 0.f ? Num / Den : 0.f; }

	bool IsZeroVector(const FVector& V) { return V.X == 0.f && V.Y == 0.f && V.Z == 0.f; }

	void SetFlag(DWORD& Word, DWORD Bit, bool bOn)
	{
		if (bOn)
			Word |= Bit;
		else
			Word &= ~Bit;
	}
}

void APawn::FadeMovementChannels(INT First, INT End, FLOAT Step)
{
	UObject* Instance = GetMeshInstance();
	bool Faded = false;
	for (INT Channel = First; Channel < End; Channel++)
		if (MeshLink->GetChannelBlendAlpha(Instance, Channel) > 0.f)
		{
			MeshLink->StepChannelBlendAlpha(Instance, Channel, 0.f, Step);
			Faded = true;
		}
	if (Faded)
		return;
	for (INT Channel = First; Channel < End; Channel++)
	{
		MeshLink->SetChannelRate(Instance, Channel, 0.f);
		MeshLink->ResetChannelFrame(Instance, Channel);
	}
}

void APawn::UpdateMovementAnimation(FLOAT DeltaTime)
{
	if (Level && Level->NetMode == ALevelInfo::NM_DedicatedServer)
		return;
	UObject* Instance = GetMeshInstance();
	if (!Instance || !MeshLink->IsSkeletalInstance(Instance))
		return;
	// Script may end the pawn in any of the events; the update stops then.
	const auto Fire = [this](const TCHAR* Event, void* Parms) {
		SendEvent(FName(Event, FNAME_Add), Parms);
		return !(ActorFlags2 & bDeleted);
	};
	const auto FireSpeed = [&Fire](const TCHAR* Event, FLOAT SpeedZ) {
		struct
		{
			FLOAT SpeedZ;
		} Parms = {SpeedZ};
		return Fire(Event, &Parms);
	};

	if (!(PawnFlags3 & bInitializeAnimation))
	{
		PawnFlags3 |= bInitializeAnimation;
		PlayAnim(CHAN_TurnRight, MovementAnims[ANIM_TurnRight], 1, 0, 0, 1.f, 0.1f);
		PlayAnim(CHAN_TurnLeft, MovementAnims[ANIM_TurnLeft], 1, 0, 0, 1.f, 0.1f);
		for (INT Channel = CHAN_Forward; Channel <= CHAN_SideNegative; Channel++)
			PlayAnim(Channel, MovementAnims[Channel], 1, 0, 0, 1.f, 0.1f);
		for (INT Channel = CHAN_TurnRight; Channel < CHAN_End; Channel++)
			MeshLink->SetChannelBlendAlpha(Instance, Channel, 0.f);
	}

	const FLOAT Step = RatioOrNone(DeltaTime, MovementBlendTime);
	if (PawnFlags3 & bGotoDeadState)
	{
		FadeMovementChannels(CHAN_TurnRight, CHAN_End, Step);
		return;
	}

	// Walking: a pawn counts as walking after a few updates below the
	// walking speed, and stops at once above it.
	const FLOAT Speed = Velocity.Size();
	const FLOAT WalkSpeed = GroundSpeed * WalkSpeedFraction;
	if (!(PawnFlags1 & bIsCrouched))
	{
		if (Speed < WalkSpeed && !(PawnFlags1 & bIsWalking))
		{
			if (++WalkDebounceCount < WalkDebounceUpdates)
				return;
			PawnFlags1 |= bIsWalking;
			if (!Fire("PlayMoving", nullptr))
				return;
		}
		else if (Speed >= WalkSpeed && (PawnFlags1 & bIsWalking))
		{
			PawnFlags1 &= ~bIsWalking;
			if (!Fire("PlayMoving", nullptr))
				return;
			WalkDebounceCount = 0;
		}
	}

	const bool Crouched = (PawnFlags1 & bIsCrouched) != 0;
	const bool Prone = (PawnFlags1 & bIsProne) != 0;
	const bool Walking = (PawnFlags1 & bIsWalking) != 0;
	if (((PawnFlags3 & bAnimWasCrouched) != 0) != Crouched || ((PawnFlags3 & bAnimWasProne) != 0) != Prone ||
		((PawnFlags3 & bAnimWasWalking) != 0) != Walking || OldWeaponAimedState != eWeaponAimedState ||
		((PawnFlags3 & bAnimAimState) != 0) != ((PawnFlags2 & bAimState) != 0))
	{
		if (!Fire("ChangeAnimation", nullptr))
			return;
		SetFlag(PawnFlags3, bAnimWasCrouched, (PawnFlags1 & bIsCrouched) != 0);
		SetFlag(PawnFlags3, bAnimWasProne, (PawnFlags1 & bIsProne) != 0);
		SetFlag(PawnFlags3, bAnimWasWalking, (PawnFlags1 & bIsWalking) != 0);
		OldWeaponAimedState = eWeaponAimedState;
	}

	if (PawnFlags3 & bStopMovementAnims)
	{
		FadeMovementChannels(CHAN_TurnRight, CHAN_End, Step);
		MovementYawOffset = 0;
		return;
	}

	// A change of physics mode: falling starts or ends, or the pawn comes
	// to rest in a new mode.
	if ((OldPhysics == PM_Falling) != (Physics == PM_Falling))
	{
		bool Alive;
		if (Physics == PM_Walking)
			Alive = FireSpeed("PlayLandingAnimation", Velocity.Z);
		else if ((PawnFlags3 & bAnimWasOnGround) && Velocity.Z > 0.f)
			Alive = FireSpeed("PlayJump", Velocity.Z);
		else
			Alive = Fire("PlayFalling", nullptr);
		if (!Alive)
			return;
	}
	if (Physics != OldPhysics && Physics != PM_Falling &&
		(!Controller || !(Controller->GetControllerFlags() & ControllerSkipsWaitingBit) || (ActorFlags1 & PawnAlwaysWaitsBit)))
	{
		struct
		{
			FLOAT TweenTime;
		} Parms = {0.f};
		if (!Fire("PlayWaiting", &Parms) || !Fire("PlayMoving", nullptr))
			return;
	}
	OldPhysics = Physics;
	SetFlag(PawnFlags3, bAnimWasOnGround, Physics == PM_Walking);

	if (Physics == PM_Falling || !Level || Level->TimeSeconds < MovementAnimResumeTime)
	{
		FadeMovementChannels(CHAN_TurnRight, CHAN_End, Step);
		MovementYawOffset = 0;
		return;
	}

	if (IsZeroVector(Velocity) && IsZeroVector(Acceleration))
	{
		// Standing: the directional channels fade, turning in place plays
		// the turn sequences at the turn's rate.
		if (!IsZeroVector(PrevAcceleration) && !Fire("ChangeAnimation", nullptr))
			return;
		FadeMovementChannels(CHAN_Forward, CHAN_End, Step);
		const INT Yaw = Rotation.Yaw & 0xFFFF;
		if (Yaw - LastAnimYaw > 32768.f)
			LastAnimYaw += 65536.f;
		else if (LastAnimYaw - Yaw > 32768.f)
			LastAnimYaw -= 65536.f;
		if ((Physics == PM_Walking || Physics == PM_TurnsInPlace) && Role > SimulatedProxyRole)
		{
			const FLOAT TurnRate = RatioOrNone(Yaw - LastAnimYaw, DeltaTime);
			const auto Turn = [&](INT Channel, INT Anim) {
				if (MeshLink->GetChannelSequence(Instance, Channel) != MovementAnims[Anim])
					MeshLink->SetChannelSequence(Instance, Channel, MovementAnims[Anim]);
				MeshLink->StepChannelBlendAlpha(Instance, Channel, 1.f, Step);
				MeshLink->SetChannelRate(Instance, Channel, fabsf(TurnRate) / TurnPlayRate);
			};
			if (TurnRate > TurnInPlaceRate)
				Turn(CHAN_TurnRight, ANIM_TurnRight);
			else
				FadeMovementChannels(CHAN_TurnRight, CHAN_TurnRight + 1, Step);
			if (TurnRate < -TurnInPlaceRate)
				Turn(CHAN_TurnLeft, ANIM_TurnLeft);
			else
				FadeMovementChannels(CHAN_TurnLeft, CHAN_TurnLeft + 1, Step);
		}
		LastAnimYaw = (FLOAT)Yaw;
		MovementYawOffset = 0;
		return;
	}

	// Moving.
	FadeMovementChannels(CHAN_TurnRight, CHAN_Forward, Step);
	FVector X = (GlobalMath.UnitCoords / Rotation).XAxis;
	if (Physics == PM_Walking)
		X.Z = 0.f;
	X = X.NormalOrZero();
	const FVector Direction = Velocity.NormalOrZero();
	const FVector Y = (X ^ FVector(0.f, 0.f, 1.f)).NormalOrZero();
	const FLOAT F = Direction | X;
	const FLOAT G = Direction | Y;

	INT Offset = (INT)((DWORD)(Rotation.Yaw - Velocity.ToRotator().Yaw) & 0xFFFF);
	if (Offset > 32767)
		Offset -= 65535;

	// Play rates by posture: each component speed over the speed at which
	// its sequence plays at its natural rate.
	const FLOAT Along = (Velocity * X).Size();
	const FLOAT Across = (Velocity * Y).Size();
	FLOAT ForwardRate, BackwardRate, SideRate;
	if (PawnFlags1 & bIsCrouched)
	{
		ForwardRate = RatioOrNone(Along, GroundSpeed * CrouchAnimSpeed);
		BackwardRate = RatioOrNone(Along, GroundSpeed * CrouchBackAnimSpeed);
		SideRate = RatioOrNone(Across, GroundSpeed * CrouchStrafeAnimSpeed);
	}
	else if (Speed < WalkSpeed)
	{
		ForwardRate = RatioOrNone(Along, GroundSpeed * WalkAnimSpeed);
		BackwardRate = RatioOrNone(Along, GroundSpeed * WalkBackAnimSpeed);
		SideRate = RatioOrNone(Across, GroundSpeed * WalkStrafeAnimSpeed);
	}
	else
	{
		ForwardRate = RatioOrNone(Along, GroundSpeed);
		BackwardRate = RatioOrNone(Along, GroundSpeed * RunBackAnimSpeed);
		SideRate = RatioOrNone(Across, GroundSpeed * RunStrafeAnimSpeed);
	}

	const FLOAT ForwardWeight = F != 0.f ? 1.f : 0.f;
	FLOAT SideWeight = G * G;
	if (F != 0.f && SideWeight > DiagonalWeight)
		SideWeight += (F <= 0.f ? BackwardDiagonalBlend : ForwardDiagonalBlend) * (1.f - SideWeight);

	FLOAT FrameRates = 0.f;
	if (F != 0.f)
		FrameRates += MeshLink->GetChannelAnimRate(Instance, F <= 0.f ? CHAN_SidePositive : CHAN_Forward);
	if (G != 0.f)
		FrameRates += MeshLink->GetChannelAnimRate(Instance, G <= 0.f ? CHAN_SideNegative : CHAN_Backward);
	if (F != 0.f && G != 0.f)
		FrameRates *= 0.5f;
	const FLOAT Scale = RatioOrNone(GetMaxSpeed(), MovementAnimBaseSpeed) * FrameRates;

	// A channel that changes sequence hands its old one over, unless the
	// hand-over channel already shows more of it.
	for (INT Channel = CHAN_Forward; Channel <= CHAN_SideNegative; Channel++)
		if (MeshLink->GetChannelSequence(Instance, Channel) != MovementAnims[Channel])
		{
			const INT HandOver = Channel + HandOverOffset;
			if (MeshLink->GetChannelBlendAlpha(Instance, HandOver) < MeshLink->GetChannelBlendAlpha(Instance, Channel))
				MeshLink->CopyChannel(Instance, Channel, HandOver);
			MeshLink->SetChannelSequence(Instance, Channel, MovementAnims[Channel]);
		}

	FLOAT Targets[CHAN_End] = {};
	if (F >= DirectionalShare)
		Targets[CHAN_Forward] = ForwardWeight;
	else if (F <= -DirectionalShare)
	{
		Targets[CHAN_Backward] = ForwardWeight;
		Offset += Offset < 1 ? 32767 : -32767;
	}
	else if (G < 0.f)
	{
		Targets[CHAN_SideNegative] = SideWeight;
		Offset += 16383;
	}
	else
	{
		Targets[CHAN_SidePositive] = SideWeight;
		Offset -= 16383;
	}
	if (Offset > 32767)
		Offset -= 65535;
	else if (Offset < -32767)
		Offset += 65535;
	MovementYawOffset = Offset;
	for (INT Channel = CHAN_Forward; Channel < CHAN_End; Channel++)
		MeshLink->StepChannelBlendAlpha(Instance, Channel, Targets[Channel], Step);

	const auto SetRate = [&](INT Channel, FLOAT Rate) {
		MeshLink->SetChannelRate(Instance, Channel, RatioOrNone(Rate * Scale, MeshLink->GetChannelAnimRate(Instance, Channel)));
	};
	for (INT Copy = 0; Copy <= HandOverOffset; Copy += HandOverOffset)
	{
		SetRate(CHAN_Forward + Copy, ForwardRate);
		SetRate(CHAN_Backward + Copy, BackwardRate);
		SetRate(CHAN_SidePositive + Copy, SideRate);
		SetRate(CHAN_SideNegative + Copy, SideRate);
	}
}
