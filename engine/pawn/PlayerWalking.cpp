// The walking player: its per-frame move (inputs to acceleration, the view
// pitch, bob and rotation) and the processing of one move (acceleration
// and crouching).
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PlayerMoves.h"
#include "engine/pawn/PlayerInput.h"

namespace
{
	// Pitch levelling: the share of the pitch taken away per second while
	// frames are short, the share once they are long, and the pitch left
	// that counts as level.
	constexpr FLOAT LevelRate = 12.f;
	// 12 times 0.0833 is 0.9996, so the share runs on without a jump where the two cases meet. It
	// stays below 1, past which the pitch would change sign.
	constexpr FLOAT LongFrame = 0.0833f;
	constexpr FLOAT LongFrameShare = 0.9996f;
	constexpr INT LevelPitch = 200;

	// Moves a pitch toward level for one frame. At 0.05 seconds the share is 0.6: a pitch of 65000
	// is first read as -536 and becomes -214; the next such frame gives -85, which counts as level
	// and returns 0.
	INT LevelledPitch(INT Pitch, FLOAT DeltaTime)
	{
		// Pitch wraps at 65536. Folding it to a signed value makes the view level out the short
		// way from either side.
		INT P = Pitch & 65535;
		if (P > 32768)
			P -= 65536;
		const FLOAT Share = DeltaTime < LongFrame ? LevelRate * DeltaTime : LongFrameShare;
		P = FloatToIntTruncate((FLOAT)P * (1.f - Share));
		return (P > -LevelPitch && P < LevelPitch) ? 0 : P;
	}

	void ShouldCrouch(APawn* Pawn, bool bCrouch) { FMoveCall(Pawn, "ShouldCrouch").Bool(bCrouch).Send(); }
}

BYTE APlayerController::CheckTapMove(FLOAT DeltaTime)
{
	UPlayerInput* Input = Cast<UPlayerInput>(PlayerInput);
	return Input ? Input->CheckTapMove(this, DeltaTime) : 0;
}

// Turns one frame of input into a move. The acceleration is built first, then pitch levelling, bob
// and rotation follow, and the move goes out last with the turn made in between.
void APlayerController::WalkingPlayerMove(FLOAT DeltaTime)
{
	if (!Pawn || !PlayerInput)
		return;
	const FCoords Axes = GlobalMath.UnitCoords / Pawn->Rotation;
	FVector Accel = Axes.XAxis * ForwardInput + Axes.YAxis * StrafeInput;
	// Dropping the height keeps the input acceleration horizontal even when the pawn's axes are
	// pitched.
	Accel.Z = 0.f;
	if (Accel.SizeSquared() < 1.f)
		Accel = FVector(0.f, 0.f, 0.f);
	const BYTE Tap = CheckTapMove(DeltaTime);

	StairPitch = 0;
	FRotator ViewRotation = Rotation;
	const bool bNoLevelling = bNoPitchLevelling != 0;
	if (Pawn->Physics == PM_Walking)
	{
		const bool bMoving = Pawn->Acceleration.X != 0.f || Pawn->Acceleration.Y != 0.f || Pawn->Acceleration.Z != 0.f;
		if (!bNoLevelling && ((bMoving && (PlayerFlags1 & bAutoLevelView)) || !(PlayerFlags1 & bManualPitch)))
		{
			if (PlayerFlags1 & (bStairLook | bAutoLevelView))
			{
				StairPitch = FindStairRotation(DeltaTime);
				ViewRotation.Pitch = StairPitch;
			}
			else if (PlayerFlags1 & bCentreView)
				ViewRotation.Pitch = LevelledPitch(ViewRotation.Pitch, DeltaTime);
		}
	}
	else if (!(PlayerFlags1 & bManualPitch) && !bNoLevelling && (PlayerFlags1 & bCentreView))
		ViewRotation.Pitch = LevelledPitch(ViewRotation.Pitch, DeltaTime);

	Pawn->CheckBob(DeltaTime, Axes.YAxis);

	FRotator OldRotation(0, 0, 0);
	const bool bFrozenControl = (PlayerFlags2 & bFreezeControl) != 0;
	const bool bFrozenRotation = (PlayerFlags1 & bFreezeRotation) != 0;
	if (!bFrozenControl && !bFrozenRotation)
	{
		SetRotation(ViewRotation);
		// Taken after the levelled pitch is set and before UpdateRotation, so the difference sent
		// with the move holds just the turn made by UpdateRotation.
		OldRotation = Rotation;
		UpdateRotation(DeltaTime, 1.f);
	}
	PlayerFlags1 &= ~bSecondaryMoveInput;

	// With authority the move is processed here at once; otherwise it goes through ReplicateMove,
	// as an empty move when both control and rotation are frozen.
	if (Role >= ROLE_Authority)
		FMoveCall(this, "ProcessMove").Float(DeltaTime).Vector(Accel).Byte(Tap).Rotator(OldRotation - Rotation).Send();
	else if (bFrozenControl && bFrozenRotation)
		ReplicateMove(DeltaTime, FVector(0.f, 0.f, 0.f), Tap, FRotator(0, 0, 0));
	else
		ReplicateMove(DeltaTime, Accel, Tap, OldRotation - Rotation);
	// Cleared after the move has gone out, so that its processing can still see the jump press.
	PlayerFlags1 &= ~bJumpPressed;
}

void APlayerController::WalkingProcessMove(FLOAT DeltaTime, FVector NewAccel)
{
	if (!Pawn)
		return;
	Pawn->Acceleration = NewAccel;
	// A falling pawn takes the new acceleration but leaves its crouch state and processed move
	// time alone.
	if (Pawn->Physics == PM_Falling)
		return;
	// These are read once, before the ShouldCrouch events below can change the pawn's flags.
	const bool bToggle = (PlayerFlags1 & bToggleCrouch) != 0;
	const bool bWants = (Pawn->PawnFlags1 & APawn::bWantsToCrouch) != 0;
	const bool bToggled = (Pawn->PawnFlags1 & APawn::bCrouchToggled) != 0;
	if (bCrouchInput == 1)
	{
		if (bToggle)
		{
			if (!bWants && bToggled)
				ShouldCrouch(Pawn, true);
			else if (bWants && !bToggled)
				ShouldCrouch(Pawn, false);
			CrouchHoldTime += DeltaTime;
			if (CrouchHoldTime > CrouchHoldLimit)
				CrouchHoldTime = CrouchHoldLimit;
		}
		else if (!(Pawn->PawnFlags1 & APawn::bIsCrouched) && (Pawn->PawnFlags1 & APawn::bCanCrouch))
			ShouldCrouch(Pawn, true);
	}
	else
	{
		if (bToggle)
		{
			// A short press toggles and a long one lasts while held. At rest bCrouchToggled is
			// kept opposite to bWantsToCrouch, so a press asks for the change. Release before the
			// limit flips the toggle flag and the crouch stays; release at the limit asks for the
			// opposite crouch state.
			if (CrouchHoldTime < CrouchHoldLimit)
				Pawn->PawnFlags1 = bWants ? (Pawn->PawnFlags1 & ~APawn::bCrouchToggled) : (Pawn->PawnFlags1 | APawn::bCrouchToggled);
			else
				ShouldCrouch(Pawn, !bWants);
			CrouchHoldTime = 0.f;
		}
		else if (Pawn->PawnFlags1 & APawn::bIsCrouched)
			ShouldCrouch(Pawn, false);
	}
	// Tested again because the crouch events run script, which may have taken the pawn from the
	// controller.
	if (Pawn)
	{
		Pawn->ProcessedMoveTime += DeltaTime;
		if (Pawn->ProcessedMoveTime > Pawn->ProcessedMoveTimeLimit)
			Pawn->ProcessedMoveTime = Pawn->ProcessedMoveTimeLimit;
	}
}
