#pragma once
#include "engine/pawn/Pawn.h"

// The engine's own pawn kinds: the scout that path building sends along
// the route graph, and the base of vehicles.
class AScout : public APawn
{
	DECLARE_CLASS(AScout, APawn, UObject)
public:
	static const FNativeMemberList MemberList;
	AScout()
	{}
};

class AVehicle : public APawn
{
	DECLARE_CLASS(AVehicle, APawn, UObject)
public:
	static const FNativeMemberList MemberList;
	AVehicle()
	{}
};
