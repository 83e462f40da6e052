#pragma once
#include "core/object/CoreClasses.h"

// The player's cheat commands: a plain object whose fields and behaviour
// are all script.
class UCheatManager : public UObject
{
	DECLARE_CLASS(UCheatManager, UObject, UObject)
public:
	static const FNativeMemberList MemberList;
	UCheatManager()
	{}
};
