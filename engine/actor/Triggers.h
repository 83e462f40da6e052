#pragma once
#include "engine/actor/Actor.h"

// Actors that react when something enters them or comes into sight:
// triggers, line-of-sight triggers and the markers that tell pawns to keep
// away.
class ATriggers : public AActor
{
	DECLARE_CLASS(ATriggers, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	ATriggers()
	{}
};

class AAvoidMarker : public ATriggers
{
	DECLARE_CLASS(AAvoidMarker, ATriggers, UObject)
public:
	static const FNativeMemberList MemberList;
	AAvoidMarker()
	{}
};

class ALineOfSightTrigger : public ATriggers
{
	DECLARE_CLASS(ALineOfSightTrigger, ATriggers, UObject)
public:
	static const FNativeMemberList MemberList;
	ALineOfSightTrigger()
	{}
};

class ATrigger : public ATriggers
{
	DECLARE_CLASS(ATrigger, ATriggers, UObject)
public:
	static const FNativeMemberList MemberList;
	ATrigger()
	{}
};
