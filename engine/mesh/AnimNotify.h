#pragma once
#include "core/math/Rotator.h"
#include "core/math/Vector.h"
#include "core/object/CoreClasses.h"

class AActor;
class UMatSubAction;
class USound;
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
	// Counts edits and does nothing else.
	void PostEditChange() override { EditCount++; }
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
	// Calls the owner's function of that name with no parameters, or, for
	// a delegate, the delegate the owner holds in "__<name>__Delegate".
	void Notify(UMeshInstance* Instance, AActor* Owner) override;
};

// A notify that spawns an actor of SpawnClass at the owner, or at a bone
// (offset along the bone's axes), or spawns it at the owner and hangs it
// on the bone with the offsets as its relative placement.
class UAnimNotify_Effect : public UAnimNotify
{
	DECLARE_CLASS(UAnimNotify_Effect, UAnimNotify, UObject)
public:
	static constexpr DWORD bAttachToBone = 1u << 0;
	DWORD EffectFlags;
	FLOAT SpawnDrawScale;
	INT EffectWord;
	FName EffectBone;
	FName SpawnTag;
	UClass* SpawnClass;
	FVector SpawnOffset;
	FRotator SpawnRotation;
	FVector SpawnDrawScale3D;
	static const FNativeMemberList MemberList;

	UAnimNotify_Effect() {}
	void Notify(UMeshInstance* Instance, AActor* Owner) override;
};

// A notify that removes the owner's actors tagged TargetTag (emitters
// killed, so that they fade out, when bKillEmitters is set).
class UAnimNotify_DestroyEffect : public UAnimNotify
{
	DECLARE_CLASS(UAnimNotify_DestroyEffect, UAnimNotify, UObject)
public:
	static constexpr DWORD bKillEmitters = 1u << 0;
	DWORD DestroyFlags;
	FName TargetTag;
	static const FNativeMemberList MemberList;

	UAnimNotify_DestroyEffect() {}
	void Notify(UMeshInstance* Instance, AActor* Owner) override;
};

// A notify that starts a matinee sub-action on the first running scene
// manager of the owner's level, over the sub-action's duration from the
// scene's present time.
class UAnimNotify_MatSubAction : public UAnimNotify
{
	DECLARE_CLASS(UAnimNotify_MatSubAction, UAnimNotify, UObject)
public:
	UMatSubAction* SubActionToStart;
	static const FNativeMemberList MemberList;

	UAnimNotify_MatSubAction() {}
	void Notify(UMeshInstance* Instance, AActor* Owner) override;
};

// A notify whose script subclasses give its "Notify" event a body; the
// event gets the owner.
class UAnimNotify_Scripted : public UAnimNotify
{
	DECLARE_CLASS(UAnimNotify_Scripted, UAnimNotify, UObject)
public:
	static const FNativeMemberList MemberList;

	UAnimNotify_Scripted() {}
	void Notify(UMeshInstance* Instance, AActor* Owner) override;
};

// A notify that plays SoundToPlay from the owner (from the local player's
// pawn when the owner is that pawn's weapon), in slot 11, over
// HearingRadius (80 when 0), while the level's sound is on.
class UAnimNotify_Sound : public UAnimNotify
{
	DECLARE_CLASS(UAnimNotify_Sound, UAnimNotify, UObject)
public:
	INT HearingRadius;
	FLOAT Loudness;
	USound* SoundToPlay;
	static const FNativeMemberList MemberList;

	UAnimNotify_Sound() {}
	void Notify(UMeshInstance* Instance, AActor* Owner) override;
};
