#include "engine/mesh/AnimInfo.h"

// Class flags 0x40, as the other animation classes.
IMPLEMENT_CLASS(UAnimInfo, "Engine", "AnimInfo", 0x40)

// No script-visible members.
const FNativeMemberList UAnimInfo::MemberList = {"AnimInfo", (INT)sizeof(UAnimInfo), nullptr, 0};

UAnimInfo::UAnimInfo()
{
	ClearFlags(0x01000000u | 0x20000000u);
}

void UAnimInfo::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	SerializeAnimInfoState(Ar, *this);
	if (Ar.IsLoading && Ar.IsError)
		CopyStateFrom(FSkeletalAnimState());
}

void UAnimInfo::CopyFrom(USkeletalMeshInstance* Instance)
{
	if (Instance)
		CopyStateFrom(*Instance);
}
