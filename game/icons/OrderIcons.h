#pragma once
#include "game/icons/InWorldIcon.h"

// The sprites an order icon picks its overlay from.
typedef FHUDIcon FHUDOrderSprites[5];

// An order icon ("InWorldOrderIconBase" of "jexBase"): a squad order of one
// player shown in the world, at the ordered place, riding on another icon
// (a unit icon) in a numbered slot, or marking the actor the order aims
// at. Riding on a parent it takes over the slot and stows away the icon
// that held it ("StowedAway"), giving the slot back when it leaves. Script
// sets the order through Update; the concrete classes' DrawJEXHud and
// UpdateIcons draw and move it for OwnerController only.
class AInWorldOrderIconBase : public AInWorldIcon
{
	DECLARE_CLASS(AInWorldOrderIconBase, AInWorldIcon, UObject)
public:
#define NATIVE_MEMBER_FILE "game/icons/OrderIconBaseMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AInWorldOrderIconBase()
	{}

	// The overlay sprite OrderSpriteIndex names (null from 5 on).
	const FHUDIcon* OrderSprite() const;

	// Refreshes the icon's sprites and place for an order at Location.
	virtual void UpdateIcons(const FVector& Location) { (void)Location; }
	// Shows or hides the ring on the ground.
	virtual void ShowRing(UBOOL bShow) { (void)bShow; }

	// Takes the order: shows it (bShowOrder) or withdraws it, then moves the
	// icon into Slot of Parent (none: it stays free), first giving the slot
	// it leaves back to the icon stowed from it. Refused without
	// OwnerController or with bManualVisibility.
	void Update(INT Slot, BYTE SpriteIndex, bool bShowOrder, const FVector& OrderLocation, AInWorldIcon* Parent, AActor* Target);

	DECLARE_NATIVE(execShowRing)
	DECLARE_NATIVE(execUpdate)

private:
	// Steps 4 on of Update: the move between slots.
	void MoveToTargetSlot();
};

// The order with a ring on the ground and two glowing companions.
class AInWorldOrderIcon : public AInWorldOrderIconBase
{
	DECLARE_CLASS(AInWorldOrderIcon, AInWorldOrderIconBase, UObject)
public:
#define NATIVE_MEMBER_FILE "game/icons/OrderIconMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AInWorldOrderIcon()
	{}
	// The squads' draw and update fill these (the base's until then).
	void DrawJEXHud(UCanvas* Canvas, AHUD* HUD, INT Extra, UBOOL bSkip) override;
	void UpdateIcons(const FVector& Location) override;
	// The ring hides while the owner's controller is in the tactical view.
	void ShowRing(UBOOL bShow) override;

	DECLARE_NATIVE(execUpdateIcons)
};

// The order with a pulsing ground marker.
class AInWorldOrderIconB : public AInWorldOrderIconBase
{
	DECLARE_CLASS(AInWorldOrderIconB, AInWorldOrderIconBase, UObject)
public:
#define NATIVE_MEMBER_FILE "game/icons/OrderIconBMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AInWorldOrderIconB()
	{}
	void DrawJEXHud(UCanvas* Canvas, AHUD* HUD, INT Extra, UBOOL bSkip) override;
	void UpdateIcons(const FVector& Location) override;

	DECLARE_NATIVE(execUpdateIcons)
};

// A turret's target point, with a ring.
class ATurretTargetIcon : public AInWorldOrderIconBase
{
	DECLARE_CLASS(ATurretTargetIcon, AInWorldOrderIconBase, UObject)
public:
#define NATIVE_MEMBER_FILE "game/icons/TurretTargetIconMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATurretTargetIcon()
	{}
	void DrawJEXHud(UCanvas* Canvas, AHUD* HUD, INT Extra, UBOOL bSkip) override;
	void ShowRing(UBOOL bShow) override;
};
