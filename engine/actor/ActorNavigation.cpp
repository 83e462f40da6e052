#include "engine/actor/Actor.h"
#include "engine/actor/NavigationList.h"
#include "engine/pawn/PawnLink.h"

namespace
{
	// Navigation flag bits the search tests.
	constexpr DWORD NAVFLAG_Reserved = 1u << 1;
	constexpr DWORD NAVFLAG_Excluded = 1u << 2;
}

UActorLite* AActor::FindNearestNavPoint(const FVector& From, bool b2D, bool bCheckVisible, bool bSkipReserved, bool bRespectClaims,
	AActor* Claimer, FLOAT MaxDist)
{
	if (!Claimer)
		Claimer = this;
	// The level's line check comes with collision; until then every entry
	// counts as visible.
	(void)bCheckVisible;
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
		Best = Entry;
		BestDistSq = DistSq;
	}
	return Best;
}
