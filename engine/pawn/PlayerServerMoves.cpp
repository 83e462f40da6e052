// The server's side of client moves: replaying a lost move, policing the
// client's clock, applying the move and correcting a client that drifted.
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PlayerMoves.h"

#include <cmath>

namespace
{
	constexpr FLOAT OldMoveTicksPerSecond = 500.f;
	constexpr FLOAT LostMoveSlack = 0.001f;
	constexpr DWORD OldMoveRun = 64;
	constexpr DWORD OldMoveSecondary = 32;
	constexpr DWORD OldMoveJump = 16;
	// Move time may run ahead of server time by 1 % before it counts
	// against the client's margin; the margin's two tolerances.
	constexpr FLOAT ClockSlack = 1.01f;
	constexpr FLOAT MarginLarge = 0.5f;
	constexpr FLOAT MarginSmall = 0.35f;
	// A correction is always sent this long after the last, and one is due
	// when the client is more than this far off.
	constexpr FLOAT ForcedCorrectionSeconds = 0.3f;
	constexpr FLOAT ForcedCorrectionError = 10000.f;
	constexpr FLOAT MaxPositionError = 3.f;
	// Seconds a client's time stamp may lead the server time passed since
	// its last accepted move; anything further ahead is not a clock that
	// runs fast but a bad stamp.
	constexpr FLOAT MaxTimeStampLead = 2.f;
	constexpr BYTE PM_WallWalking = 9;
	constexpr INT FullTurn = 65536;
	constexpr INT HalfTurn = 32768;

	bool IsFinite(const FVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); }
}

void APlayerController::ServerMove(FLOAT TimeStamp, FVector PackedAccel, FVector ClientLoc, UBOOL bRun, UBOOL bCrouch, UBOOL bNewJumpStatus,
	UBOOL bSecondary, BYTE TapMove, BYTE ClientRoll, INT View, BYTE OldTimeDelta, INT OldAccel)
{
	// Moves from outside: values that are no numbers never reach physics.
	if (!std::isfinite(TimeStamp) || !IsFinite(PackedAccel) || !IsFinite(ClientLoc))
		return;
	// Stale or duplicate.
	if (LastMoveTimeStamp >= TimeStamp)
		return;
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	if (LastServerMoveTime > 0.f && TimeStamp - LastMoveTimeStamp > (Now - LastServerMoveTime) * ClockSlack + MaxTimeStampLead)
		return;
	PlayerFlags2 |= bReceivedServerMove;

	// A lost move, repeated inside this one, is replayed first.
	if (OldTimeDelta != 0)
	{
		FLOAT OldTimeStamp = TimeStamp - (FLOAT)OldTimeDelta / OldMoveTicksPerSecond - LostMoveSlack;
		if (LastMoveTimeStamp < OldTimeStamp - LostMoveSlack)
		{
			const FVector LostAccel = UnpackOldMoveAccel(OldAccel);
			const bool bLostJump = (OldAccel & OldMoveJump) != 0;
			if (bLostJump)
				PlayerFlags1 = bNewJumpStatus ? (PlayerFlags1 | bJumpStatus) : (PlayerFlags1 & ~bJumpStatus);
			const BYTE LostTap = UnpackOldMoveTap(OldAccel);
			if (LastMoveTimeStamp + MaxMoveDelta < OldTimeStamp)
				OldTimeStamp = LastMoveTimeStamp + MaxMoveDelta;
			ApplyMove(OldTimeStamp - LastMoveTimeStamp, (OldAccel & OldMoveRun) != 0, bCrouchInput == 1, bLostJump,
				(OldAccel & OldMoveSecondary) != 0, LostTap, LostAccel, FRotator(0, 0, 0));
			LastMoveTimeStamp = OldTimeStamp;
		}
	}

	INT ViewPitch = 0, ViewYaw = 0;
	UnpackMoveView(View, ViewPitch, ViewYaw);
	const FVector Accel = PackedAccel * 0.1f;
	const bool bPressedJump = ((PlayerFlags1 & bJumpStatus) != 0) != (bNewJumpStatus != 0);
	PlayerFlags1 = bNewJumpStatus ? (PlayerFlags1 | bJumpStatus) : (PlayerFlags1 & ~bJumpStatus);

	// The client's clock: move time that runs ahead of server time
	// gathers in the margin; past its tolerance the move is dropped.
	FLOAT DeltaTime = TimeStamp - LastMoveTimeStamp;
	if (MaxMoveDelta < DeltaTime)
		DeltaTime = MaxMoveDelta;
	if (LastServerMoveTime > 0.f)
	{
		MoveTimeMargin += DeltaTime - ClockSlack * (Now - LastServerMoveTime);
		if (MoveTimeMargin < 0.f)
			MoveTimeMargin = 0.f;
		if (MoveTimeMargin > MaxMoveTimeMargin)
		{
			MoveTimeMargin -= DeltaTime;
			MaxMoveTimeMargin = MoveTimeMargin < MarginLarge ? MarginSmall : MarginLarge;
			DeltaTime = 0.f;
		}
	}
	LastMoveTimeStamp = TimeStamp;
	LastServerMoveTime = Now;

	SetRotation(FRotator(ViewPitch, ViewYaw, 0));
	FRotator DeltaRot(0, 0, 0);
	if (Pawn)
	{
		const INT Turn = (Pawn->Physics == PM_Swimming || Pawn->Physics == PM_Flying) ? 2 * RotationRate.Pitch : 0;
		INT Pitch = ViewPitch;
		if (Turn < ViewPitch && ViewPitch < FullTurn - Turn)
			Pitch = ViewPitch < HalfTurn ? Turn : FullTurn - Turn;
		const FRotator PawnRotation(Pitch, ViewYaw, 256 * (INT)ClientRoll);
		DeltaRot = Rotation - PawnRotation;
		Pawn->SetRotation(PawnRotation);
	}

	const bool Paused = OwningLevel && OwningLevel->IsPaused();
	if (!Paused && DeltaTime > 0.f)
		ApplyMove(DeltaTime, bRun, bCrouch, bPressedJump, bSecondary, TapMove, Accel, DeltaRot);

	// How far off the client is, with corrections rate-limited.
	AActor* Mover = Pawn ? (AActor*)Pawn : (AActor*)this;
	const FLOAT SinceCorrection = Now - LastCorrectionTime;
	FLOAT Error = 0.f;
	if (SinceCorrection > ForcedCorrectionSeconds)
		Error = ForcedCorrectionError;
	else if (SinceCorrection > CorrectionInterval(GetNetSpeed()))
		Error = (Mover->Location - ClientLoc).Size();
	if (!(Error > MaxPositionError))
		return;

	FVector CorrectLoc = Mover->Location;
	FVector CorrectVel = Mover->Velocity;
	FVector Floor(0.f, 0.f, 0.f);
	AActor* CorrectBase = nullptr;
	if (Pawn)
	{
		Floor = Pawn->FloorNormal;
		CorrectBase = Pawn->Base;
		if (CorrectBase && CorrectBase->Brush && CorrectBase->IsMover())
			CorrectLoc = CorrectLoc - CorrectBase->Location;
	}
	LastCorrectionTime = Now;
	const FName State = GetStateName();
	const BYTE Physics = Mover->Physics;
	if (Pawn && Pawn->Physics == PM_WallWalking)
		FMoveCall(this, "LongClientAdjustPosition")
			.Float(TimeStamp)
			.Name(State)
			.Byte(Physics)
			.Float(CorrectLoc.X)
			.Float(CorrectLoc.Y)
			.Float(CorrectLoc.Z)
			.Float(CorrectVel.X)
			.Float(CorrectVel.Y)
			.Float(CorrectVel.Z)
			.Object(CorrectBase)
			.Float(Floor.X)
			.Float(Floor.Y)
			.Float(Floor.Z)
			.Send();
	else if (CorrectVel.X == 0.f && CorrectVel.Y == 0.f && CorrectVel.Z == 0.f)
		FMoveCall(this, "ShortClientAdjustPosition")
			.Float(TimeStamp)
			.Name(State)
			.Byte(Physics)
			.Float(CorrectLoc.X)
			.Float(CorrectLoc.Y)
			.Float(CorrectLoc.Z)
			.Object(CorrectBase)
			.Send();
	else
		FMoveCall(this, "ClientAdjustPosition")
			.Float(TimeStamp)
			.Name(State)
			.Byte(Physics)
			.Float(CorrectLoc.X)
			.Float(CorrectLoc.Y)
			.Float(CorrectLoc.Z)
			.Float(CorrectVel.X)
			.Float(CorrectVel.Y)
			.Float(CorrectVel.Z)
			.Object(CorrectBase)
			.Send();
}
