#pragma once
#include "engine/actor/Actor.h"

// Light actors: the light base class (its light values are the actor's
// own) and the light bloom.
class ALight : public AActor
{
	DECLARE_CLASS(ALight, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	ALight()
	{}
};

class AJexLightBloom : public ALight
{
	DECLARE_CLASS(AJexLightBloom, ALight, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/LightBloomMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AJexLightBloom()
	{}
};
