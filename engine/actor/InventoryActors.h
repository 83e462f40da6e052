#pragma once
#include "engine/actor/Actor.h"

// Everything a pawn carries (weapons, ammunition, power-ups), what it shows
// of a carried item on its body, and a weapon's fire modes. Their values
// are their script parts'; the drawing and the weapon chain come with the
// weapons.
class AWeapon;
class AInventoryAttachment;
class APawn;

// The mark an item keeps while the weapon chain's walk passes through it,
// so that a chain that comes back on itself is walked once.
struct FInventoryWalk
{
	INT bInWalk;
	INT Spare[3];
};

class AInventory : public AActor
{
	DECLARE_CLASS(AInventory, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/InventoryMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Online (InventoryReplication.cpp): its native replication list.
	INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel) override;
	AInventory()
	{}

	// The first-person view of a held item: placed at the offset its
	// owner's "CalcDrawOffset" gives, turned to the owner's view and drawn
	// on Canvas with the first viewport's field of view. Nothing without
	// an instigator that has a controller.
	void DrawViewOverlay(UObject* Canvas);
	void DrawOverlay(UObject* Canvas) override { DrawViewOverlay(Canvas); }
	// One step of the walk along the owner's inventory chain that picks
	// the weapon to switch to: the next item's answer, or Choice at the
	// end of the chain (or where the chain comes back to an item the walk
	// is already in). Weapons may replace Choice.
	virtual AWeapon* SelectNextWeapon(AWeapon* Choice, AWeapon* Current);
};

class AAmmunition : public AInventory
{
	DECLARE_CLASS(AAmmunition, AInventory, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/AmmunitionMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Online (InventoryReplication.cpp): its native replication list.
	INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel) override;
	AAmmunition()
	{}
	// New ammunition carries its kind mark (bIsAmmunition).
	static void AddConstructed(UObject* Object);
};

class APowerups : public AInventory
{
	DECLARE_CLASS(APowerups, AInventory, UObject)
public:
	static const FNativeMemberList MemberList;
	// Online (InventoryReplication.cpp): its native replication list.
	INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel) override;
	APowerups()
	{}
};

// A weapon's fire modes and their ammunition (modes 0, 1 and 2).
class AWeaponFire;
typedef AWeaponFire* FWeaponFireModes[3];
typedef AAmmunition* FWeaponAmmo[3];

class AWeapon : public AInventory
{
	DECLARE_CLASS(AWeapon, AInventory, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/WeaponMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Online (InventoryReplication.cpp): for its owner's connection the
	// changed ammunition (element by element), fire-rate attenuation,
	// client state, clip and reload flag.
	INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel) override;
	// Weapon states in which the tick follows the holder's fire wishes.
	static constexpr BYTE WS_Ready = 4;
	static constexpr BYTE WS_UsingItem = 9;
	static constexpr BYTE WS_Striking = 11;
	// The client states of a zoom.
	static constexpr BYTE ZoomingInState = 6;
	static constexpr BYTE ZoomingOutState = 7;
	AWeapon()
	{}

	// The weapon in its holder's hands: each fire mode's frame, the
	// starts and stops the server owes, and, on the holder's own machine,
	// the modes started and stopped by the controller's fire wishes. Only
	// the holder's current weapon does any of this.
	UBOOL TickAuthoritative(FLOAT DeltaSeconds) override;

	// A weapon's top is its owner (the holder), with no further climb;
	// one without an owner answers for itself.
	AActor* GetTopOwner() override { return Owner ? Owner : this; }
	// The weapon cycling's step: a weapon with ammunition may replace
	// Choice before the walk goes on. Without a choice it becomes one
	// (unless it is Current); otherwise, by InventoryGroup and GroupOffset,
	// the answer is the next group above Current's, or the lowest group
	// when none is above; within a group the lower offset wins. No Current
	// counts as a group below all. A weapon the walk already passes
	// through is not asked again.
	AWeapon* SelectNextWeapon(AWeapon* Choice, AWeapon* Current) override;
	// The first-person view (engine/pawn/WeaponView.cpp): placed natively
	// in front of the holder's eye (pulled back near walls), turned to its
	// view with the hand's roll and drawn over the scene with the depth
	// cleared and the weapon's DisplayFOV. Nothing while the level shows
	// progress, without an instigator, or for a player whose WeaponHand
	// is 2 (hidden).
	void DrawOverlay(UObject* Canvas) override;
	// The weapon's offset from the holder P's location: its
	// PlayerViewOffset turned to the view (scaled by the holder's weapon's
	// field of view), at the eye, with bob, shake and a game pawn's posture
	// on the holder's own machine.
	static FVector CalcDrawOffset(APawn* P, AWeapon* W);
	static FVector GetBobOffset(APawn* P, FLOAT Damping);
	static FVector GetShakeOffset(APawn* P);
	// Vector turned from Rotation's frame into the world.
	static FVector RotateVector(const FVector& Vector, const FRotator& Rotation);
	// The way holder P looks: its controller's rotation, or its own
	// without a controller (or when it is not flagged as a pawn).
	static FRotator GetViewRotation(APawn* P);
	// Whether this weapon, with ammunition, takes Choice's place.
	bool ReplacesChoice(const AWeapon* Choice, const AWeapon* Current) const;

	// The fire contract (engine/pawn/WeaponFireContract.cpp). Modes are 0,
	// 1 and 2; a mode outside them, or one the weapon has no fire mode
	// for, is refused and changes nothing.
	// StopFire: ends the mode's fire, with its end effects on the holder's
	// own machine and the attachment told of it.
	virtual void StopFire(INT Mode);
	// The holder's fatigue (0 to 1) and the zoomed-out view model: the
	// game's weapons use them; nothing here.
	virtual void SetFatigue(FLOAT Fatigue) { (void)Fatigue; }
	virtual void ChangeSkinZoomOut() {}
	// The zoom animations (ZoomInAnim, ZoomOutAnim) played once; the client
	// state becomes 6 (zooming in) or 7 (zooming out). What the play
	// answered.
	virtual UBOOL PlayZoomIn();
	virtual UBOOL PlayZoomOut();
	// The script's "ReadyToFire" decides; mode 0 on an empty clip turns
	// into a forced reload (or a dry fire) instead. Marks the mode firing
	// and times its first shot; whether it started.
	virtual bool StartFire(INT Mode);
	// Whether the weapon may act now; a bolt-action weapon of the game says
	// no while its shot animation plays.
	virtual bool IsReadyForAction() { return true; }
	// A start of fire from the holder's controller: on a network client
	// also sent to the server ("ServerStartFire").
	virtual void ServerStartFire(INT Mode);
	// Whether the weapon skips the empty-clip rule (a belt-fed gun).
	virtual bool IgnoresEmptyClip() { return false; }
	// A quarter turn of yaw, which the grenade's release turns its throw by.
	virtual FRotator GetFixedRotation() { return FRotator(0, 16384, 0); }

	// The clip is empty and the first mode's ammunition still holds a
	// shot; either ammunition holds a shot of the first mode.
	bool NeedsToReload();
	bool HasAmmo();
	// The fire mode Mode (0, 1 or 2), or null.
	AWeaponFire* GetFireMode(INT Mode) const;
	// The ammunition of index Index (a fire mode's AmmoModeIndex, which
	// comes from packages), or null outside 0..2.
	AAmmunition* GetAmmo(INT Index) const;
	// The third-person attachment learns that mode Mode stopped firing.
	void UpdateAttachmentFiring(INT Mode);
	// The end sound and animation of a mode that stops.
	void PlayFireEndEffects(AWeaponFire* Mode);

	DECLARE_NATIVE(execStartFire)
	DECLARE_NATIVE(execNativeServerStartFire)
	DECLARE_NATIVE(execNeedsToReload)
	DECLARE_NATIVE(execWeaponModeDoFire)
	DECLARE_NATIVE(execSetFatigue)
	DECLARE_NATIVE(execChangeSkinZoomOut)
	DECLARE_NATIVE(execPlayZoomIn)
	DECLARE_NATIVE(execPlayZoomOut)
};

struct FNativeRow;
// The weapon's natives by name.
FNativeRow* FindWeaponContractNative(const TCHAR* Name);

class AInventoryAttachment : public AActor
{
	DECLARE_CLASS(AInventoryAttachment, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	AInventoryAttachment()
	{}

	// Where WorldLocation, seen in the local player's view, lies in a view
	// drawn with the field of view FOV (degrees): at the same distance from
	// the eye, its angle off the view axis scaled by the player's field of
	// view over FOV. Anything but a local player's instigator, and an FOV
	// of 0, leaves the location as it is.
	FVector GetFOVLocation(FVector WorldLocation, FLOAT FOV);

	DECLARE_NATIVE(execGetFOVLocation)
};

class AWeaponAttachment : public AInventoryAttachment
{
	DECLARE_CLASS(AWeaponAttachment, AInventoryAttachment, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/WeaponAttachmentMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AWeaponAttachment()
	{}

	// Online (InventoryReplication.cpp): the hit values when changed, and
	// the flash count, firing mode and auto-fire unless the connection owns
	// the attachment (its own machine makes those effects) and no demo
	// records.
	INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel) override;
	// Online (engine/pawn/AttachmentNetUpdate.cpp), after a received
	// update: a changed flash count or auto-fire is
	// taken by the instigator that carries the attachment, and each change
	// plays "ThirdPersonEffects" (a locally controlled holder only when its
	// controller allows local attachment effects).
	void ApplyNetUpdate() override;
};

// A weapon's fire mode: decides one shot at a time whether it may happen,
// has the weapon take the ammunition, runs the effects, makes the noise
// and sets the time of the next shot. Most of a shot is the script events
// it sends; the weapon itself is reached through the weapon link.
class AWeaponFire : public AActor
{
	DECLARE_CLASS(AWeaponFire, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/WeaponFireMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Noise radii of a shot: every shot's, and a loud mode's own sound.
	static constexpr FLOAT ShotNoiseRadius = 300.f;
	static constexpr FLOAT LoudShotNoiseRadius = 600.f;
	AWeaponFire()
	{}

	// The fire mode's own operations, in slot order. PlayFiring: the
	// first-person animation of a shot, counted in BurstShots.
	// CheckStopFiring and ResetFireDefaults are the game's modes' own.
	// ModeDoFire: one shot.
	virtual void PlayFiring();
	virtual void CheckStopFiring() {}
	virtual void ModeDoFire();
	virtual void ResetFireDefaults() {}

	// The random term added to an irregular shooter's time between shots:
	// in (-ShotIntervalJitter, ShotIntervalJitter], 0 without a jitter.
	FLOAT RandomFireRateJitter();

	// The mode's frame, run by its weapon's tick: its own check first,
	// then either the hold time grows (while the trigger is held for a
	// mode with bRestartTimerOnFire, released for any other, until a
	// positive TriggerHoldLimit is passed) or, once NextShotTime has come,
	// a shot (one a press with bFireOnRelease).
	void TickFireMode(FLOAT DeltaSeconds);

	// Sends the event Name to Receiver when its script declares it with no
	// more parameter bytes than Size; whether it was sent.
	static bool SendFireEvent(AActor* Receiver, const TCHAR* Name, void* Parms, INT Size);

protected:
	// The game's fire modes build their own shots from these steps.
	// Sends an event without parameters, and one whose single out bool
	// starts false; answers the bool.
	static void SendPlainEvent(AActor* Receiver, const TCHAR* Name);
	static bool AskEvent(AActor* Receiver, const TCHAR* Name);
	// Whether the mode still has a weapon and a shooter (script events may
	// clear either during a shot).
	bool IsArmed() const { return Weapon && Instigator; }
	// Whether the shot may go ahead; a refused one stops the weapon.
	bool CheckFirePermission();
	// A reload that takes the shot's place (dry fire, reload or client
	// stop); whether one did.
	bool ReplaceShotByReload();
	// The shot's rounds taken ("ConsumeAmmo") and the client's clip set
	// ("ClientSetClipAmt"; an index outside the weapon's ammunition reads
	// as none left); whether the shot still has its weapon and shooter.
	bool ConsumeShotAmmo();
	// The shot's ammunition and effects, then its sound.
	void FireShotEffects();
	void PlayShotSound();
	void SetNextShotTime();
};
