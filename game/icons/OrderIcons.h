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

	// The spin of the order on a target, rotation units a second; the
	// ground marker's reach while shown, and the trace under it.
	static constexpr FLOAT SpinRate = 12000.f;
	static constexpr INT MarkerRange = 512;

	// The draws' shared steps (game/icons/OrderIconDraws.cpp): drawn only
	// on OwnerController's canvas and not skipped; GlowActor (given
	// separately) at Alpha and its companion at half; the ring's scale,
	// RingBaseScale blended toward RingTweenScale by where IconScaleX
	// stands between TweenStartScale and TweenEndScale while bTween (an
	// empty span counts as the start); the icon moved onto Parent with its
	// pivot PivotY.
	bool IsDrawnFor(UCanvas* Canvas, UBOOL bSkip) const;
	void SetGlowAlphas(AActor* Glow, AActor* HalfGlow) const;
	FLOAT DistanceRingScale() const;
	void MoveOnto(const FVector& Point);
	// The class default's main sprite.
	const FHUDIcon& DefaultIcon() const;
	// The ride on TargetParent: moved onto it, the pivot the default's
	// raised by AttachedPivotOffset.
	void RideOnParent();
	// The updates' start: false while disappearing (frozen); else the time
	// of the level (the update clock started at the first), and the
	// overlay of the order's sprite (none from 5 on keeps it).
	bool BeginIconUpdate(FLOAT& Time);
	// The spin on a target: moved to At, turned by SpinRate over the time
	// since the last update, the spinning placement (sprite 3) with the
	// overlay's pivot at half.
	void SpinAt(const FVector& At, FLOAT Time);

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
	// For OwnerController alone: the overlay by the lead sub-unit's flag,
	// the base draw, the companions and the ring's scale, and the ride on
	// TargetParent outside network play.
	void DrawJEXHud(UCanvas* Canvas, AHUD* HUD, INT Extra, UBOOL bSkip) override;
	// Unless disappearing: the order's overlay; spinning on TargetActor,
	// riding on TargetParent, or standing at Location with its ring.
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
	// For OwnerController alone: the base draw, the ground marker's reach
	// and pulse, and the ride on TargetParent.
	void DrawJEXHud(UCanvas* Canvas, AHUD* HUD, INT Extra, UBOOL bSkip) override;
	// As the order icon's, without the ring; standing free, the marker is
	// put on the ground under the icon.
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
	// For OwnerController alone: the base draw, the ring at 0.3 or at its
	// distance scale while visible, and the ride on TargetParent in every
	// play mode.
	void DrawJEXHud(UCanvas* Canvas, AHUD* HUD, INT Extra, UBOOL bSkip) override;
	void ShowRing(UBOOL bShow) override;
};
