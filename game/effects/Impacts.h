#pragma once
#include "engine/actor/GameClassBases.h"

// The effect names of a material impact, one a surface kind.
typedef FString FImpactNames[9];

// The effect a shot makes where it hits ("MaterialImpact" of "jexEffects");
// its script picks the effect by the surface.
class AMaterialImpact : public AActor
{
	DECLARE_CLASS(AMaterialImpact, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "game/effects/MaterialImpactMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AMaterialImpact()
	{}
};

// The level's impact manager ("ImpactManager" of "jexBase"), which the level
// info names (ImpactManager); the weapons' instant hits hand it their
// impacts ("HandleBulletImpact") and its script chooses the effects.
class UImpactManager : public UIImpactManager
{
	DECLARE_CLASS(UImpactManager, UIImpactManager, UObject)
public:
	static const FNativeMemberList MemberList;
	UImpactManager()
	{}
};
