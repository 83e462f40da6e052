#include "engine/actor/Actor.h"
#include "engine/actor/NavigationList.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/PawnLink.h"

namespace
{
	// Navigation flag bits the search tests.
	constexpr DWORD NAVFLAG_Reserved = 1u << 1;
	constexpr DWORD NAVFLAG_Excluded = 1u << 2;
	constexpr DWORD TRACE_VisibilityProbe = TRACE_Movers | TRACE_Level | TRACE_LevelGeometry | TRACE_StopAtFirstHit;
}

UActorLite* AActor::FindNearestNavPoint(const FVector& From, bool b2D, bool bCheckVisible, bool bSkipReserved, bool bRespectClaims,
	AActor* Claimer, FLOAT MaxDist)
{
	if (!Claimer)
		Claimer = this;
	UActorLite* Best = nullptr;
	FLOAT BestDistSq = 0.f;
	for (FNavigationListWalk It(Level); It; ++It)
	{
		UActorLite* Entry = *It;
		const FVector Delta = Entry->Location - From;
		const FLOAT DistSq = Delta.X * Delta.X + Delta.Y * Delta.Y + (b2D ? 0.f : Delta.Z * Delta.Z);
		if (MaxDist > 0.f && DistSq > MaxDist * MaxDist)
			continue;
		const DWORD Flags = PawnLink->GetNavigationFlags(Entry);
		if ((bSkipReserved && (Flags & NAVFLAG_Reserved)) || (Flags & NAVFLAG_Excluded))
			continue;
		if (bRespectClaims)
		{
			AActor* Holder = PawnLink->GetNavigationClaimer(Entry);
			if (Holder && Holder != Claimer)
				continue;
		}
		if (Best && DistSq >= BestDistSq)
			continue;
		// Only an entry that would become the new best is traced: movers,
		// level and static level geometry, a line stopping at the first
		// world hit.
		if (bCheckVisible && OwningLevel)
		{
			FCheckResult Hit;
			if (!OwningLevel->LineCheckFirstHit(Hit, Claimer, Entry->Location, From, TRACE_VisibilityProbe, FVector(0.f, 0.f, 0.f)))
				continue;
		}
		Best = Entry;
		BestDistSq = DistSq;
	}
	return Best;
}
