/*
 * Decides which actors block one another, maintains the Touching lists on both sides, and changes
 * collision flags and shape members in step with the level's collision hash. A colliding actor
 * leaves the hash before such a change and is filed again after it, by SetCollision directly or
 * through the scoped FRefiling in the other setters. Switching collision on searches the hash for
 * overlaps and starts touches with actors that do not block; switching it off ends the touches.
 */
#include "engine/actor/Actor.h"
#include "engine/actor/InfoActors.h"
#include "core/base/PoolAllocator.h"
#include "engine/level/CheckResult.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/pawn/PawnLink.h"

namespace
{
	// What an actor switching its collision on looks for around itself.
	constexpr DWORD TRACE_EncroachedOnSwitch = 0x9f;

	bool IsTouching(const AActor* A, const AActor* B)
	{
		for (INT i = 0; i < A->Touching.Num; i++)
			if (A->Touching[i] == B)
				return true;
		return false;
	}

	INT RemoveAll(TArray<AActor*>& List, const AActor* Item)
	{
		// Kept entries slide down in order and the tail is cut once: removing A from [A, B, A, C]
		// leaves [B, C] and returns 2.
		INT Kept = 0;
		const INT Count = List.Num;
		for (INT i = 0; i < Count; i++)
			if (List[i] != Item)
				List[Kept++] = List[i];
		if (Kept < Count)
			List.Remove(Kept, Count - Kept);
		return Count - Kept;
	}

	void SendTouchEvent(AActor* Receiver, EName Name, AActor* Other)
	{
		struct
		{
			AActor* Other;
		} Parms = {Other};
		Receiver->SendEvent(Name, &Parms);
	}

	// The block decision against a brush or a colliding encroacher: Blocker
	// holds the team, mover and block flags, Mover the rest.
	bool IsBlockedByBrushOrEncroacher(AActor* Mover, AActor* Blocker)
	{
		const DWORD Flags = Blocker->ActorFlags4;
		// Once this branch is taken, the general block flags further down are not read. The
		// carrier test precedes the team tests, so a carrier is stopped even where its team may
		// pass. A null pawn counts as team 0 and is let through.
		if (Mover->IsHumanControlled() && HasBits(Flags, AActor::bBlockTeamOne | AActor::bBlockTeamTwo))
		{
			APawn* Pawn = Mover->GetPawn();
			if (HasBits(Flags, AActor::bBlockObjectiveCarriers) && AActor::PawnCarriesObjective(Pawn))
				return true;
			const BYTE Team = AActor::TeamOfPawn(Pawn);
			if (Team == 1)
				return HasBits(Flags, AActor::bBlockTeamOne);
			if (Team == 2)
				return HasBits(Flags, AActor::bBlockTeamTwo);
			return false;
		}
		if (Blocker->StaticMesh && Blocker->IsMover() && HasBits(Mover->ActorFlags3, AActor::bIsPlayerController))
			return false;
		if (!HasBits(Mover->ActorFlags4, AActor::bCollideWorld))
			return false;
		return HasBits(Flags, Mover->GetPlayerPawn() ? AActor::bBlockPlayers : AActor::bBlockActors);
	}
}

BYTE AActor::TeamOfPawn(APawn* Pawn)
{
	return Pawn ? PawnLink->GetTeam(PawnActor(Pawn)) : 0;
}

bool AActor::PawnCarriesObjective(APawn* Pawn)
{
	return Pawn && PawnLink->CarriesObjective(PawnActor(Pawn));
}

INT AActor::HealthOfPawn(APawn* Pawn)
{
	return Pawn ? PawnLink->GetHealth(PawnActor(Pawn)) : 0;
}

FCollisionHash* AActor::GetCollisionHash() const
{
	return OwningLevel ? OwningLevel->Hash : nullptr;
}

bool AActor::AddTouching(AActor* Other)
{
	if (!IsTouching(this, Other))
		Touching.AddItem(Other);
	SendTouchEvent(this, NAME_Touch, Other);
	// Looked up again because the receiver's handling of Touch may already have ended it.
	// BeginMutualTouch then leaves the other side untold.
	return IsTouching(this, Other);
}

bool AActor::BeginMutualTouch(AActor* A, AActor* B)
{
	bool Result = A->AddTouching(B);
	if (Result)
		Result = B->AddTouching(A);
	return Result;
}

// The flag silences only A; B is told whenever it still lists A. Each side is told before its
// entry goes, so its handler still finds the other in the list. The result counts the entries
// removed from B's list.
INT AActor::EndTouch(AActor* A, AActor* B, bool bNoNotifySelf)
{
	if (!bNoNotifySelf && IsTouching(A, B))
		SendTouchEvent(A, NAME_UnTouch, B);
	RemoveAll(A->Touching, B);
	if (!IsTouching(B, A))
		return 0;
	SendTouchEvent(B, NAME_UnTouch, A);
	return RemoveAll(B->Touching, A);
}

bool AActor::IsEncroacher()
{
	return (StaticMesh && IsMover()) || (Physics >= AActor::PHYS_FirstPushing && Physics <= AActor::PHYS_LastPushing);
}

// The first case that fits decides, so the order matters: world geometry, ignored encroachers,
// brush or encroacher on either side, projectile, and last the ordinary pair.
bool AActor::IsBlockedBy(AActor* Other)
{
	if (HasBits(Other->ActorFlags2, bWorldGeometry))
	{
		if (!HasBits(ActorFlags4, bCollideWorld))
			return false;
		if (!Other->Brush || !Other->IsVolume())
			return true;
		return HasBits(Other->ActorFlags4, GetPlayerPawn() ? bBlockPlayers : bBlockActors);
	}
	const bool SelfEncroaches = HasBits(ActorFlags4, bCollideActors) && IsEncroacher();
	const bool OtherEncroaches = HasBits(Other->ActorFlags4, bCollideActors) && Other->IsEncroacher();
	if (SelfEncroaches && HasBits(Other->ActorFlags2, bIgnoreEncroachers))
		return false;
	if (OtherEncroaches && HasBits(ActorFlags2, bIgnoreEncroachers))
		return false;
	if ((Other->Brush && Other->IsBrush()) || OtherEncroaches)
		return IsBlockedByBrushOrEncroacher(this, Other);
	// The arguments are swapped so that the brush or encroacher is still the one whose block flags
	// are read.
	if ((Brush && IsBrush()) || SelfEncroaches)
		return IsBlockedByBrushOrEncroacher(Other, this);
	if (IsProjectile())
		return HasBits(Other->ActorFlags4, bBlockProjectiles);
	if (!HasBits(Other->ActorFlags4, GetPlayerPawn() ? bBlockPlayers : bBlockActors))
		return false;
	// An ordinary pair must block both ways. For a player against a plain actor, the actor needs
	// bBlockPlayers and the player bBlockActors. A projectile on the other side is judged as a
	// player would be.
	return HasBits(ActorFlags4, (Other->GetPlayerPawn() || Other->IsProjectile()) ? bBlockPlayers : bBlockActors);
}

void AActor::SetCollision(bool NewCollideActors, bool NewBlockActors, bool NewBlockPlayers)
{
	const bool OldCollideActors = HasBits(ActorFlags4, bCollideActors);
	if (OldCollideActors)
		if (FCollisionHash* Hash = GetCollisionHash())
			Hash->RemoveActor(this);
	if (OldCollideActors && !NewCollideActors)
	{
		// Every call removes the entry it was given; null entries are
		// stepped over, and a list of only null entries ends the loop.
		for (;;)
		{
			// The search restarts from the front each round, since the events sent by EndTouch can
			// change the list. The old collision flags still stand while those events run.
			AActor* First = nullptr;
			for (INT i = 0; i < Touching.Num && !First; i++)
				First = Touching[i];
			if (!First)
				break;
			EndTouch(First, this, false);
		}
		Touching.Empty();
	}
	ActorFlags4 &= ~(bCollideActors | bBlockActors | bBlockPlayers);
	ActorFlags4 |= (NewCollideActors ? bCollideActors : 0) | (NewBlockActors ? bBlockActors : 0) | (NewBlockPlayers ? bBlockPlayers : 0);
	FCollisionHash* Hash = GetCollisionHash();
	if (NewCollideActors && Hash)
		Hash->AddActor(this);
	if (NewCollideActors && !OldCollideActors && Hash)
	{
		// The hits live in scratch memory, so the list must be walked before the mark is popped.
		FMemStack& Mem = GetScratchMem();
		FMemMark Mark(Mem);
		for (FCheckResult* Hit = Hash->EncroachedActors(Mem, this, Location, Rotation, TRACE_EncroachedOnSwitch, 0); Hit;
			 Hit = Hit->Next)
		{
			AActor* Other = Hit->Actor;
			if (Other && Other != this && !Other->IsBasedOn(this) && Other != (AActor*)Level && !IsBlockedBy(Other))
				BeginMutualTouch(this, Other);
		}
		Mark.Pop();
	}
	SetNetDirty();
}

namespace
{
	// Takes the actor out of the hash while one of its shape members
	// changes, and files it again afterwards.
	struct FRefiling
	{
		AActor* Actor;
		FCollisionHash* Hash;
		// The hash is chosen once, so the destructor files the actor exactly when the constructor
		// removed it. For an actor that does not collide or has no level, only the net update
		// remains.
		explicit FRefiling(AActor* InActor) : Actor(InActor),
											  Hash(HasBits(InActor->ActorFlags4, AActor::bCollideActors) ? InActor->GetCollisionHash() : nullptr)
		{
			if (Hash)
				Hash->RemoveActor(Actor);
		}
		~FRefiling()
		{
			if (Hash)
				Hash->AddActor(Actor);
			Actor->SetNetDirty();
		}
	};
}

void AActor::SetCollisionSize(FLOAT NewRadius, FLOAT NewHeight)
{
	// Held to the end of the method, so radius and height change under a single refiling.
	FRefiling Refile(this);
	CollisionRadius = NewRadius;
	CollisionHeight = NewHeight;
}

void AActor::SetDrawScale(FLOAT NewScale)
{
	{
		// The inner braces end the refiling early: the actor is back in the hash with its new
		// scale before the render data is marked. The setters below rely on the same scope.
		FRefiling Refile(this);
		DrawScale = NewScale;
	}
	MarkRenderDataDirty();
}

void AActor::SetDrawScale3D(const FVector& NewScale3D)
{
	{
		FRefiling Refile(this);
		DrawScale3D = NewScale3D;
	}
	MarkRenderDataDirty();
}

void AActor::SetStaticMesh(UStaticMesh* NewStaticMesh)
{
	{
		FRefiling Refile(this);
		StaticMesh = NewStaticMesh;
	}
	MarkRenderDataDirty();
}

void AActor::SetDrawType(BYTE NewDrawType)
{
	{
		FRefiling Refile(this);
		DrawType = NewDrawType;
	}
	MarkRenderDataDirty();
}
