#pragma once
#include "engine/actor/InfoActors.h"

// A walk over the level info's navigation-point list (navigation actors
// and light records, linked through NextNavPoint). A list that comes back
// on itself (a damaged package) ends the walk once the loop is found; an
// entry of the loop may be seen twice before that.
class FNavigationListWalk
{
public:
	explicit FNavigationListWalk(const ALevelInfo* Info) : Current(Info ? Info->NavigationPointList : nullptr),
														   Slow(Current)
	{
	}
	UActorLite* operator*() const { return Current; }
	explicit operator bool() const { return Current != nullptr; }
	void operator++()
	{
		Current = Current->NextNavPoint;
		// The slow walk moves every other step, chosen without a branch.
		const bool Move = (++Steps & 1) == 0;
		UActorLite* Ahead = Slow->NextNavPoint;
		Slow = Move ? Ahead : Slow;
		if (Move & (Slow == Current))
			Current = nullptr;
	}

private:
	UActorLite* Current;
	UActorLite* Slow;
	INT Steps = 0;
};
