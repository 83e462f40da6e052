#include "core/object/Class.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/pawn/Pawn.h"

namespace
{
	// The actors a resized pawn is tested against: pawns, movers and other
	// actors.
	constexpr DWORD PostureEncroachFlags = 19;

	// The collision size of the pawn's class defaults (its standing size).
	void StandingSize(APawn* Pawn, FLOAT& Radius, FLOAT& Height)
	{
		const APawn* Defaults = (const APawn*)Pawn->GetClass()->GetDefaultObject();
		Radius = Defaults ? Defaults->CollisionRadius : Pawn->CollisionRadius;
		Height = Defaults ? Defaults->CollisionHeight : Pawn->CollisionHeight;
	}
}

bool APawn::IsEncroachBlocked(const FVector& Where)
{
	FCollisionHash* Hash = GetCollisionHash();
	if (!Hash)
		return false;
	FMemStack& Mem = GetScratchMem();
	FMemMark Mark(Mem);
	bool Blocked = false;
	for (FCheckResult* Hit = Hash->EncroachedActors(Mem, this, Where, Rotation, PostureEncroachFlags, 0); Hit && !Blocked;
		 Hit = Hit->Next)
		Blocked = Hit->Actor && Hit->Actor != this && IsBlockedBy(Hit->Actor);
	Mark.Pop();
	return Blocked;
}

INT APawn::LieDown(UBOOL bTest, FLOAT NewRadius, FLOAT NewHeight, DWORD PostureFlag, FName Event)
{
	if (CollisionHeight == NewHeight && CollisionRadius == NewRadius)
		return 1;
	const FLOAT OldRadius = CollisionRadius;
	const FLOAT OldHeight = CollisionHeight;
	SetCollisionSize(NewRadius, NewHeight);
	FLOAT Drop = OldHeight - NewHeight;
	const FVector Target = Location - FVector(0.f, 0.f, Drop);
	const bool Blocked = !bTest && (OldRadius < NewRadius || OldHeight < NewHeight) && IsEncroachBlocked(Target);
	const bool Placed = !Blocked && OwningLevel && OwningLevel->TeleportActor(this, Target, bTest != 0, false, true);
	if (bTest)
		return Placed;
	// A pawn that is blocked, or could not be put at its lower place, keeps
	// its posture rather than lying down with its feet in the air.
	if (!Placed)
	{
		PrePivot = FVector(0.f, 0.f, 0.f);
		SetCollisionSize(OldRadius, OldHeight);
		return 0;
	}
	PrePivot = FVector(0.f, 0.f, Drop);
	SetNetDirty();
	PawnFlags1 |= PostureFlag;
	SendEvent(Event, &Drop);
	return 1;
}

INT APawn::StandUp(UBOOL bTest, DWORD PostureFlag, FName Event, FLOAT FallbackRadius, FLOAT FallbackHeight)
{
	FLOAT Radius, Height;
	StandingSize(this, Radius, Height);
	FLOAT Rise = Height - CollisionHeight;
	SetCollisionSize(Radius, Height);
	const FVector Target = Location + FVector(0.f, 0.f, Rise);
	const bool Blocked = !bTest && IsEncroachBlocked(Target);
	if (!Blocked && OwningLevel && OwningLevel->TeleportActor(this, Target, bTest != 0, false, true))
	{
		if (bTest)
			return 1;
		PrePivot = FVector(0.f, 0.f, 0.f);
		SetNetDirty();
		PawnFlags1 &= ~PostureFlag;
		SendEvent(Event, &Rise);
		return 1;
	}
	// Refused: the pawn keeps its lower posture. A test only tests: it
	// neither crouches the pawn for real nor tells script.
	SetCollisionSize(FallbackRadius, FallbackHeight);
	return 0;
}

INT APawn::Crouch(UBOOL bTest)
{
	return LieDown(bTest, CrouchRadius, CrouchHeight, bIsCrouched, FName("StartCrouch"));
}

INT APawn::GoProne(UBOOL bTest)
{
	return LieDown(bTest, ProneRadius, ProneHeight, bIsProne, FName("StartProne"));
}

INT APawn::UnCrouch(UBOOL bTest)
{
	return StandUp(bTest, bIsCrouched, FName("EndCrouch"), CrouchRadius, CrouchHeight);
}

INT APawn::UnProne(UBOOL bTest)
{
	return StandUp(bTest, bIsProne, FName("EndProne"), ProneRadius, ProneHeight);
}
