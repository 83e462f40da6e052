#pragma once
#include "core/object/CoreClasses.h"
#include "core/object/NativeMembers.h"
#include "engine/mesh/SkeletalMeshInstance.h"

// A saved game's snapshot of a skeletal instance's animation state: made
// before the game is written, stored with its actor, and given back to
// the actor's instance after a load.
class UAnimInfo : public UObject, public FSkeletalAnimState
{
	DECLARE_CLASS(UAnimInfo, UObject, UObject)
public:
	static const FNativeMemberList MemberList;

	// Every array empty, every value zero; object flags 24 and 29 cleared.
	UAnimInfo();

	// UObject: the object part, then the state (SerializeAnimInfoState).
	void Serialize(FArchive& Ar) override;

	// Fills the snapshot from Instance, arrays element by element.
	void CopyFrom(USkeletalMeshInstance* Instance);
};
