#pragma once
#include "engine/actor/Actor.h"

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
	UReachSpec()
	{}
};
