/*
 * Decides whether two actors overlap where they stand now. IsOverlapping first drops pairs by
 * flags, basing and identity, then picks one actor as the owner and asks its primitive for a point
 * check with the other's encroach box. If neither actor qualifies as owner, the two collision
 * cylinders are compared instead.
 */
#include "engine/actor/Actor.h"
#include "engine/effects/Projectors.h"
#include "engine/level/Primitive.h"
#include "engine/render/Ocean.h"

namespace
{
	bool IsLite(const AActor* A) { return HasBits(A->LiteFlags, UActorLite::bLiteRecord); }

	bool CollidingEncroacher(AActor* A) { return HasBits(A->ActorFlags4, AActor::bCollideActors) && A->IsEncroacher(); }

	bool IsProjector(AActor* A) { return A->IsA(AProjector::GetClassObject()); }

	// Actors whose own primitive decides an overlap: volumes with a brush,
	// and the water of an ocean.
	bool TestsWithOwnPrimitive(AActor* A) { return (A->Brush && A->IsVolume()) || A->IsA(AEOceanInfo::GetClassObject()); }
}

bool AActor::IsOverlapping(AActor* Other, FCheckResult* Hit)
{
	AActor* A = this;
	AActor* B = Other;
	if (!B)
		return false;
	const bool BLite = IsLite(B);
	if (!BLite)
	{
		if (A->Brush && B->Brush && A->IsBrush() && B->IsBrush())
			return false;
		if (B == (AActor*)A->Level)
			return false;
	}
	if (A == B)
		return false;
	if (!BLite)
	{
		if (CollidingEncroacher(A) && CollidingEncroacher(B))
			return false;
		if (A->IsBasedOn(B) || B->IsBasedOn(A))
			return false;
	}
	if (HasBits(A->ActorFlags2, bOnlyPawnsOverlap) && !B->IsPawn())
		return false;
	if (!BLite)
	{
		if (HasBits(B->ActorFlags2, bOnlyPawnsOverlap) && !A->IsPawn())
			return false;
		if (!HasBits(A->ActorFlags4, bBlockExtentTraces) || !HasBits(B->ActorFlags4, bBlockExtentTraces))
			return false;
	}

	// The actor whose primitive is asked, and the one tested against it.
	AActor* Owner = nullptr;
	AActor* Tested = nullptr;
	// The order is a ranking, and within a rank the calling actor wins. A lite B takes the first
	// branch and is then refused below.
	if (BLite || IsProjector(A))
		Owner = A, Tested = B;
	else if (IsProjector(B))
		Owner = B, Tested = A;
	else if (TestsWithOwnPrimitive(A))
		Owner = A, Tested = B;
	else if (TestsWithOwnPrimitive(B))
		Owner = B, Tested = A;
	else if (CollidingEncroacher(A))
		Owner = A, Tested = B;
	else if (CollidingEncroacher(B))
		Owner = B, Tested = A;
	else
	{
		// Both compares are strict, so cylinders that only touch do not overlap: radii of 40 and
		// 20 at a horizontal distance of 60 give 3600 < 3600, false. Hit is left untouched here,
		// even when the answer is true.
		const FLOAT Dz = A->Location.Z - B->Location.Z, Height = A->CollisionHeight + B->CollisionHeight;
		const FLOAT Dx = A->Location.X - B->Location.X, Dy = A->Location.Y - B->Location.Y;
		const FLOAT Radius = A->CollisionRadius + B->CollisionRadius;
		return Dz * Dz < Height * Height && Dx * Dx + Dy * Dy < Radius * Radius;
	}
	if (IsLite(Owner) || IsLite(Tested))
		return false;
	UPrimitive* OwnerPrimitive = Owner->GetPrimitive(1);
	UPrimitive* TestedPrimitive = Tested->GetPrimitive(1);
	if (!OwnerPrimitive || !TestedPrimitive)
		return false;
	FCheckResult Local;
	const FVector Center = TestedPrimitive->GetEncroachCenter(Tested);
	const FVector HalfSize = TestedPrimitive->GetEncroachExtent(Tested);
	// PointCheck returns 0 for a hit.
	return OwnerPrimitive->PointCheck(Hit ? *Hit : Local, Owner, Center, HalfSize, 0) == 0;
}
