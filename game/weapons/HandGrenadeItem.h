#pragma once
#include "game/props/SmallActors.h"

// The hand grenade as a soldier's usable secondary item
// ("UsableHandGrenade" of "jexInventory"): used through the secondary-item
// fire mode, whose throw plays the animation it answers.
class AUsableHandGrenade : public AjexUsableItem
{
	DECLARE_CLASS(AUsableHandGrenade, AjexUsableItem, UObject)
public:
	static const FNativeMemberList MemberList;
	AUsableHandGrenade()
	{}

	// "grenade_throw_back" thrown backwards, else "grenade_throw"; each
	// name entered once and kept.
	FName GetUseAnim(UBOOL bBackward) override;
};
