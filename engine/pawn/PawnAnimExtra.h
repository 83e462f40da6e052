#pragma once
#include "core/object/CoreClasses.h"

// An object that goes with a queued pawn animation; the game's callback
// classes derive from it. It has nothing of its own.
class UPawnAnimExtra : public UObject
{
	DECLARE_CLASS(UPawnAnimExtra, UObject, UObject)
public:
	static const FNativeMemberList MemberList;
	UPawnAnimExtra()
	{}
};
