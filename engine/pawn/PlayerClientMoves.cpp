// Client moves: the local player's moves simulated at once, kept in saved
// moves and sent to the server, and the application of one move.
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PawnLink.h"
#include "engine/pawn/PlayerMoves.h"

namespace
{
	// Above this dot product of the directions two accelerations count as
	// the same move.
	constexpr FLOAT SameDirectionDot = 0.95f;
	constexpr BYTE TapInProgress = 5;
	// The saved-move lists are walked at most this far (a damaged list
	// that comes back on itself ends the walk).
	constexpr INT MaxSavedMoves = 1 << 10;
	// At most this many sent moves wait for the server's acknowledgement: a
	// server that acknowledges none (a long hitch, or a host that holds its
	// game paused under a start page) would otherwise have its client spawn a
	// saved move a frame without end. Past it the oldest goes back to the
	// spares; the server replays no move that old anyway.
	constexpr INT MaxSentMoves = 100;

	bool IsTapMove(BYTE Tap) { return Tap >= 1 && Tap <= 4; }

	bool AccelDiffers(const FVector& A, const FVector& B) { return A.X != B.X || A.Y != B.Y || A.Z != B.Z; }

	// A sent move worth repeating inside later sends.
	bool IsImportant(ASavedMove* Move, const FVector& Accel, const FVector& AccelNorm)
	{
		if (Move->MoveFlags & (ASavedMove::MOVE_JumpPressed | ASavedMove::MOVE_Secondary))
			return true;
		if (IsTapMove(Move->TapMove))
			return true;
		return AccelDiffers(Move->Acceleration, Accel) && (Move->Acceleration.NormalOrZero() | AccelNorm) < SameDirectionDot;
	}

	// A held move that goes at once rather than gathering time.
	bool MustSendNow(ASavedMove* Move, const FVector& Accel)
	{
		if (Move->MoveFlags & (ASavedMove::MOVE_JumpPressed | ASavedMove::MOVE_Secondary))
			return true;
		if (Move->TapMove != 0 && Move->TapMove != TapInProgress)
			return true;
		return AccelDiffers(Move->Acceleration, Accel) && (Accel.NormalOrZero() | Move->Acceleration.NormalOrZero()) <= SameDirectionDot;
	}

	void SetMoveFor(ASavedMove* Move, APlayerController* Player, FLOAT DeltaTime, const FVector& Accel, BYTE Tap)
	{
		FMoveCall(Move, "SetMoveFor").Object(Player).Float(DeltaTime).Vector(Accel).Byte(Tap).Send();
	}

	void ProcessMove(APlayerController* Player, FLOAT DeltaTime, const FVector& Accel, BYTE Tap, const FRotator& DeltaRot)
	{
		FMoveCall(Player, "ProcessMove").Float(DeltaTime).Vector(Accel).Byte(Tap).Rotator(DeltaRot).Send();
	}

	// The controller's autonomous physics step: its pawn's, or its own.
	void StepAutonomous(APlayerController* Player, FLOAT DeltaTime)
	{
		if (Player->Pawn)
			Player->Pawn->AutonomousPhysics(DeltaTime);
		else
			Player->AutonomousPhysics(DeltaTime);
	}
}

INT APlayerController::GetNetSpeed()
{
	return Player ? PawnLink->GetPlayerNetSpeed(Player) : 0;
}

void APlayerController::ApplyMove(FLOAT DeltaTime, UBOOL bRun, UBOOL bCrouch, UBOOL bPressedJump, UBOOL bSecondary, BYTE TapMove,
	FVector Accel, FRotator DeltaRot)
{
	bRunInput = bRun ? 1 : 0;
	bCrouchInput = bCrouch ? 1 : 0;
	PlayerFlags1 = bPressedJump ? (PlayerFlags1 | bJumpPressed) : (PlayerFlags1 & ~bJumpPressed);
	PlayerFlags1 = bSecondary ? (PlayerFlags1 | bSecondaryMoveInput) : (PlayerFlags1 & ~bSecondaryMoveInput);
	HandleWalking();
	ProcessMove(this, DeltaTime, Accel, TapMove, DeltaRot);
	StepAutonomous(this, DeltaTime);
	PlayerFlags1 &= ~bSecondaryMoveInput;
}

void APlayerController::ReplicateMove(FLOAT DeltaTime, FVector NewAccel, BYTE TapMove, FRotator DeltaRot)
{
	const FVector AccelNorm = NewAccel.NormalOrZero();

	// The newest important move among those sent, and the newest of all.
	ASavedMove* OldMove = nullptr;
	ASavedMove* LastMove = nullptr;
	INT Steps = 0;
	for (ASavedMove* Move = SentMoves; Move && Steps < MaxSavedMoves; Move = Move->NextSavedMove, Steps++)
	{
		LastMove = Move;
		if (IsImportant(Move, NewAccel, AccelNorm))
			OldMove = Move;
	}

	// The held move absorbs the new input; the new move is simulated.
	if (HeldMove)
		SetMoveFor(HeldMove, this, DeltaTime, NewAccel, TapMove);
	FMoveCall FreeMove(this, "GetFreeMove");
	if (!FreeMove.Send())
		return;
	ASavedMove* NewMove = Cast<ASavedMove>(FreeMove.ReturnedObject());
	if (!NewMove)
		return;
	SetMoveFor(NewMove, this, DeltaTime, NewAccel, TapMove);
	PlayerFlags1 &= ~bSecondaryMoveInput;
	ProcessMove(this, NewMove->Duration, NewMove->Acceleration, NewMove->TapMove, DeltaRot);
	if (Pawn)
		Pawn->AutonomousPhysics(NewMove->Duration);
	else
		AutonomousPhysics(DeltaTime);

	ASavedMove* Move = nullptr;
	if (HeldMove)
	{
		NewMove->NextSavedMove = SpareMoves;
		SpareMoves = NewMove;
		FMoveCall(NewMove, "Clear").Send();
		Move = HeldMove;
	}
	else
	{
		HeldMove = NewMove;
		Move = NewMove;
	}
	FMoveCall(Move, "PostUpdate").Object(this).Send();

	// Hold the move while it covers too little time, unless it matters.
	const FLOAT NetDelta = MoveSendInterval(GetNetSpeed());
	const bool Immediately = Level && (Level->LevelFlags & ALevelInfo::bSendMovesImmediately);
	if (!Immediately && !MustSendNow(Move, NewAccel) && Move->Duration < NetDelta - SendTimeCredit)
		return;

	// Send: the move joins the sent list.
	SendTimeCredit = Move->Duration - NetDelta;
	if (Steps >= MaxSentMoves && SentMoves && SentMoves != LastMove)
	{
		ASavedMove* Oldest = SentMoves;
		SentMoves = Oldest->NextSavedMove;
		if (OldMove == Oldest)
			OldMove = nullptr;
		Oldest->NextSavedMove = SpareMoves;
		SpareMoves = Oldest;
		FMoveCall(Oldest, "Clear").Send();
	}
	Move->NextSavedMove = nullptr;
	if (LastMove)
		LastMove->NextSavedMove = Move;
	else
		SentMoves = Move;
	HeldMove = nullptr;

	BYTE OldTimeDelta = 0;
	INT OldAccel = 0;
	if (OldMove)
	{
		const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
		OldTimeDelta = PackOldMoveDelta(Now - OldMove->MoveTime);
		OldAccel = PackOldMove(OldMove->Acceleration, (OldMove->MoveFlags & ASavedMove::MOVE_Run) != 0,
			(OldMove->MoveFlags & ASavedMove::MOVE_Secondary) != 0, (OldMove->MoveFlags & ASavedMove::MOVE_JumpPressed) != 0, OldMove->TapMove);
	}
	const BYTE ClientRoll = PackMoveRoll(Rotation.Roll);
	if (Move->MoveFlags & ASavedMove::MOVE_JumpPressed)
		PlayerFlags1 ^= bJumpStatus;
	const INT View = PackMoveView(Rotation);
	const FVector ClientLoc = Pawn ? Pawn->Location : Location;
	const bool bJump = (PlayerFlags1 & bJumpStatus) != 0;
	const bool bRun = (Move->MoveFlags & ASavedMove::MOVE_Run) != 0;
	const bool bCrouch = (Move->MoveFlags & ASavedMove::MOVE_Crouch) != 0;
	const bool bSecondary = (Move->MoveFlags & ASavedMove::MOVE_Secondary) != 0;
	const FVector SentAccel = Move->Acceleration * 10.f;

	if (IsInState(FName("PlayerRocketing")))
		FMoveCall(this, "RocketServerMove").Float(Move->MoveTime).Vector(SentAccel).Vector(ClientLoc).Byte(ClientRoll).Int(View).Send();
	else if (!AccelDiffers(Move->Acceleration, FVector(0.f, 0.f, 0.f)) && Move->TapMove == 0 && !bSecondary)
		FMoveCall(this, "ShortServerMove").Float(Move->MoveTime).Vector(ClientLoc).Bool(bRun).Bool(bCrouch).Bool(bJump).Byte(ClientRoll).Int(View).Send();
	else
		FMoveCall(this, "ServerMove")
			.Float(Move->MoveTime)
			.Vector(SentAccel)
			.Vector(ClientLoc)
			.Bool(bRun)
			.Bool(bCrouch)
			.Bool(bJump)
			.Bool(bSecondary)
			.Byte(Move->TapMove)
			.Byte(ClientRoll)
			.Int(View)
			.Byte(OldTimeDelta)
			.Int(OldAccel)
			.Send();
}
