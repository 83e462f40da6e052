#pragma once
#include "engine/actor/InventoryActors.h"

class UCanvas;
class UMaterial;
class UMesh;

// The game's weapon base ("jexWeapon" of "jexBase"), under every weapon the
// game spawns: a start request that waits until the weapon is ready, the
// reset of a soldier's fire, fatigue, a zoom-out that restores the view
// model, the pull-back of the first-person weapon in front of walls with
// the check of what it aims at (WeaponPullBack.cpp), the tick phase of its
// holder and the HUD's ammunition panel (WeaponAmmoPanel.cpp).
//
// Trust: every operation takes the weapon as a map or script left it: no
// instigator, no controller, no fire mode and no ammunition are answers
// (nothing starts, nothing is traced from nowhere), never faults.
class AjexWeapon : public AWeapon
{
	DECLARE_CLASS(AjexWeapon, AWeapon, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/JexWeaponMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AjexWeapon()
	{}
	// Every new game weapon carries the game-weapon mark (bIsGameWeapon).
	static void AddConstructed(UObject* Object);

	// The tick phase is its holder's (the holder configured first), so
	// that the weapon ticks in its holder's frames.
	void ConfigureInterlacedTick() override;
	// Ends the burst and the fire request, then the engine weapon's stop.
	void StopFire(INT Mode) override;
	// Kept while not zoomed; zoomed only 0 is taken, which removes the
	// fatigue layer (channel 1) at once.
	void SetFatigue(FLOAT NewFatigue) override;
	// The first-person mesh and the holder's zoom put back, then the
	// engine weapon's zoom-out.
	UBOOL PlayZoomOut() override;
	// Fire at an actor that reacts to aim is marked, then the engine
	// weapon's start.
	bool StartFire(INT Mode) override;
	// Weapon cycling by the engine weapon's group rules, with or without
	// ammunition: a game weapon may be chosen empty.
	AWeapon* SelectNextWeapon(AWeapon* Choice, AWeapon* Current) override;
	// The first-person draw (WeaponPullBack.cpp), only for a game pawn
	// that does not hide its weapon: the pull-back and aim checks from the
	// eye along the view (no pull-back while zoomed, unless zooming out),
	// the attachment's first-person model when it shows a skin, then the
	// engine weapon's draw.
	void DrawOverlay(UObject* Canvas) override;

	// Whether the weapon has an accessory (the zoomed view asks).
	virtual bool HasAttachment() { return WeaponAccessory != nullptr; }
	// The game's start request: fires now when the weapon is ready and its
	// script agrees, else waits with bWaitingToFire (an empty clip of a
	// holder with bNoEmptyClipStart changes nothing). Mode 0 fires
	// automatically for the whole request. False without an instigator
	// that has a controller.
	virtual bool TryStartFire();
	// Every fire request cleared, mode 0 given back its class's one-shot
	// rule and stopped. Without an instigator's controller only the
	// weapon's own state is cleared.
	virtual void ResetFireState();

	// Mode 0 runs a burst or fires.
	bool IsFiring() const;
	// The pull-back and aim checks from the eye L along the view D.
	void OffsetWeaponCollision(const FVector& Location, const FVector& Direction);
	// Where the weapon's shots start (WeaponFireOrigin.cpp): the fire-origin
	// rule of its third-person attachment when that is a game attachment
	// marked bUseFireOriginRules (unless the rule finds no frame and
	// answers the world's origin), else its holder's eye; its own location
	// without a holder.
	FVector GetFireOrigin();
	// Which way those shots go: its holder's controller's rotation, turned
	// by the controller's aim (AdjustAim) from the fire origin; its own
	// rotation without a controller. A mounted gun keeps it within its
	// mount's limits.
	virtual FRotator GetFireAim();
	// The HUD's ammunition panel: pass 0 the panel (Icon) and the colour and
	// place of the clip icon the HUD draws next, pass 1 the counts.
	void DrawAmmoCount(UCanvas* Canvas, UMaterial* Icon, INT Pass);

	DECLARE_NATIVE(execOffsetWeaponCollision)
	DECLARE_NATIVE(execGetFireOrigin)
	DECLARE_NATIVE(execGetFireAim)
	// The start request and the reset for a soldier's controller script
	// (SoldierFireNatives.cpp): the scripts that decide when an AI soldier
	// fires reach the weapon's own two operations through them.
	DECLARE_NATIVE(execTryStartFire)
	DECLARE_NATIVE(execResetFireState)

private:
	// The blend of the pull-back is frozen (zoomed, unless zooming out).
	bool PullBackFrozen() const;
};

// The game's third-person weapon attachment ("jexWeaponAttachment").
// Three offsets along the axes of a frame (X, Y, Z).
typedef FLOAT FFireOffset3[3];

class AjexWeaponAttachment : public AWeaponAttachment
{
	DECLARE_CLASS(AjexWeaponAttachment, AWeaponAttachment, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/JexWeaponAttachmentMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AjexWeaponAttachment()
	{}
};
