#pragma once
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/RouteRecords.h"

// The tank AI's view of a navigation point of either kind (an actor or a
// light record): its flag word with the places of its tank bits, its claim
// and its team byte. An empty view (no point, or neither kind) answers
// false and holds nothing.
struct FTankNavPoint
{
	UActorLite* Point = nullptr;
	DWORD* Flags = nullptr;
	DWORD TankFriendly = 0;
	DWORD BlockedByTank = 0;
	UObject** ClaimedBy = nullptr;
	BYTE Team = 0;

	// The two exclusion bits both kinds keep at the same place of their
	// flag word: left out of searches, and out of the formation flood.
	static constexpr DWORD ExcludedBits = ANavigationPoint::bSearchExcluded | ANavigationPoint::bNoFormationFlood;
	static_assert(ANavigationPoint::bNoFormationFlood == UNavigationPointLite::LITE_NoFormationFlood, "both kinds keep the flood bit at one place");

	static FTankNavPoint Of(UActorLite* Object)
	{
		FTankNavPoint View;
		const FRouteRecord Record = FRouteRecord::Of(Object);
		if (ANavigationPoint* Full = Record.AsPoint())
			View = {Full, &Full->NavFlags, ANavigationPoint::bTankFriendly, ANavigationPoint::bBlockedByTank, &Full->ClaimedBy, Full->TeamOnly};
		else if (UNavigationPointLite* Lite = Record.AsLite())
			View = {Lite, &Lite->LiteNavFlags, UNavigationPointLite::LITE_TankFriendly, UNavigationPointLite::LITE_BlockedByTank, &Lite->ClaimedBy,
				Lite->TeamOnly};
		return View;
	}
	explicit operator bool() const { return Point != nullptr; }

	bool IsTankFriendly() const { return (*Flags & TankFriendly) != 0; }
	bool IsBlockedByTank() const { return (*Flags & BlockedByTank) != 0; }
	void SetBlockedByTank(bool bBlocked) const { *Flags = bBlocked ? (*Flags | BlockedByTank) : (*Flags & ~BlockedByTank); }
	bool IsExcluded() const { return (*Flags & ExcludedBits) != 0; }
	// Tank-friendly and not excluded; with Side (the tank's team code, 0
	// for none) also of no side or of that one.
	bool SuitsTanks() const { return IsTankFriendly() && !IsExcluded(); }
	bool SuitsSide(BYTE Side) const { return Team == 0 || Team == Side; }
	// Tank-usable: suits tanks and nobody holds it.
	bool IsUsable() const { return SuitsTanks() && !*ClaimedBy; }
};
