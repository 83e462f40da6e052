#pragma once
#include "engine/actor/Actor.h"

class APawn;

// One edge of the route graph, from its near end to its far end. Reach
// specs belong to the level's package and go with garbage collection;
// saved games leave them out.
class UReachSpec : public UObject
{
	DECLARE_CLASS(UReachSpec, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/pawn/ReachEdgeMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// ReachFlags bits.
	static constexpr INT R_Teleporter = 0x20;
	static constexpr INT R_Proscribed = 0x80;
	static constexpr INT R_Forced = 0x100;
	static constexpr INT R_TwoWay = 0x2000;
	// Extra bits of edges from the second, third and fourth forced list.
	static constexpr INT R_ForcedB = 0x8;
	static constexpr INT R_ForcedC = 0x400;
	static constexpr INT R_ForcedD = 0x800;
	// The reach answer bit that makes an edge count twice its length.
	static constexpr INT R_DoubleCost = 0x10;
	// The one size path building tries the scout at.
	static constexpr FLOAT ScoutRadius = 28.f;
	static constexpr FLOAT ScoutHeight = 90.f;
	UReachSpec()
	{}

	// The far end seen from Point: Start for a two-way edge whose End is
	// Point, else End; and the near end, the other one.
	UActorLite* OtherEnd(const UActorLite* Point) const
	{
		return ((ReachFlags & R_TwoWay) && End == Point) ? Start : End;
	}
	UActorLite* NearEnd(const UActorLite* Point) const
	{
		return ((ReachFlags & R_TwoWay) && End == Point) ? End : Start;
	}

	// Empties the edge for a new definition (bForcedSpec, the flag word's
	// bit the path tools call special, is cleared with it; the word's other
	// bits stay).
	void Clear();
	// Defines the edge from InStart to InEnd by sending the scout: 1 when
	// the scout reaches the end (the edge is then filled), 0 when not (only
	// Start and End are set, and the caller drops the edge). Path building
	// measures every normal edge between two points with it.
	INT DefineFor(UActorLite* InStart, UActorLite* InEnd, APawn* Scout);
	// The scout as path building wants it: walking, no other way of
	// moving, ground speed 600, jump 420, landing speed at most 2500.
	static void PrepareScoutForPaths(APawn* Scout);
	// A path build whose pawns are wider than the scout tries each defined
	// edge again at a larger size, as the next entry of the size loop: when
	// the scout of that size stands at Start, sees End and reaches it, the
	// edge takes that size and the answer is 1; otherwise the edge keeps
	// what it has and the answer is 0. Forced edges keep their fixed size.
	INT WidenFor(APawn* Scout, FLOAT Radius, FLOAT Height);

private:
	INT TestWithScout(APawn* Scout);
	// One entry of the size loop: the scout at the size placed, in sight of
	// End, reaching it; the reach answer, 0 when any step fails.
	INT TryScoutSize(APawn* Scout, FLOAT Radius, FLOAT Height);
	// Puts the scout at Start, standing on the floor when it walks.
	INT PlaceScout(APawn* Scout);
};
