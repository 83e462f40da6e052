#pragma once
#include "core/object/CoreClasses.h"

class AActor;
class UMeshInstance;

// What an animation sequence names at a point of its timeline. The notify
// objects are loaded with the animation packages; their fields follow the
// order of the script declarations.
class UAnimNotify : public UObject
{
	DECLARE_CLASS(UAnimNotify, UObject, UObject)
public:
	INT EditCount;
	// Room for script-only members, up to the 16-byte step at which
	// subclasses start.
	BYTE AnimNotifyTail[12];
	static const FNativeMemberList MemberList;

	UAnimNotify() {}
	// What the notify does when a channel of Instance, owned by Owner,
	// reaches it: nothing here.
	virtual void Notify(UMeshInstance* Instance, AActor* Owner)
	{
		(void)Instance;
		(void)Owner;
	}
};

// A notify that calls a script function of the instance's owner by name.
class UAnimNotify_Script : public UAnimNotify
{
	DECLARE_CLASS(UAnimNotify_Script, UAnimNotify, UObject)
public:
	FName FunctionName;
	static const FNativeMemberList MemberList;

	UAnimNotify_Script() {}
};
