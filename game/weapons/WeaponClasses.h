#pragma once
#include "game/weapons/WargameWeapon.h"

class USound;

// The game's hand-held weapons of "jexInventory", one class a weapon model.
// Their behaviour is their script's and the wargame weapon's; a class adds
// native code only where its weapon differs: the K98's bolt action and the
// static MG42's looping burst (below), and each weapon's choice of view
// model skins when it zooms out (WeaponViewModels.cpp).
#define DECLARE_INFANTRY_WEAPON(TClass) \
	class TClass : public AWargameWeapon \
	{ \
		DECLARE_CLASS(TClass, AWargameWeapon, UObject) \
	public: \
		static const FNativeMemberList MemberList; \
		TClass() \
		{} \
		void ChangeSkinZoomOut() override; \
	};
DECLARE_INFANTRY_WEAPON(AWeapDEFG42_)
DECLARE_INFANTRY_WEAPON(AWeapDESTG44_)
DECLARE_INFANTRY_WEAPON(AWeapUSBar)
DECLARE_INFANTRY_WEAPON(AWeapUSM1_)
DECLARE_INFANTRY_WEAPON(AWeapUSM1Carbine)
DECLARE_INFANTRY_WEAPON(AWeapUSM3A1_)
DECLARE_INFANTRY_WEAPON(AWeapUSSpringfield)
DECLARE_INFANTRY_WEAPON(AWeapUSThompson)
#undef DECLARE_INFANTRY_WEAPON

// The bolt-action rifle: while its shot animation ("Fire" on channel 0)
// plays, the bolt is being worked.
class AWeapDEK98_ : public AWargameWeapon
{
	DECLARE_CLASS(AWeapDEK98_, AWargameWeapon, UObject)
public:
	static const FNativeMemberList MemberList;
	AWeapDEK98_()
	{}
	void ChangeSkinZoomOut() override;

	// Not while the bolt is worked.
	bool IsReadyForAction() override;
	// The zoomed view may open unless the bolt is worked; while it is,
	// only on an empty clip that needs a reload (and no bSkipReloadCheck).
	bool HasAttachment() override;

private:
	bool WorkingBolt();
};

// The MG42 on a fixed mount that a soldier carries like a rifle: a burst
// keeps one looping fire sound and, for its own MG42 fire mode, a looping
// muzzle flash until it stops; the stop plays the stop sound once.
class AWeapDEMG42Static : public AWargameWeapon
{
	DECLARE_CLASS(AWeapDEMG42Static, AWargameWeapon, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/StaticMG42Members.inc"
#include "core/object/NativeMemberDeclare.inc"
	AWeapDEMG42Static()
	{}

	// Nothing during a burst (false); else the loop sound and flash start,
	// then the game weapon's request, whose answer this is.
	bool TryStartFire() override;
	// The flash stopped; a running burst also stops its loop sound, plays
	// the stop sound and ends with the game weapon's reset.
	void ResetFireState() override;
	// The loop sound stopped (and the stop sound played) once, the burst
	// and the flash ended, then the game weapon's stop.
	void StopFire(INT Mode) override;

private:
	// The loop sound stopped, the stop sound played, the handle cleared;
	// nothing without a handle.
	void EndLoopSound();
	// The first fire mode when it is of the MG42's own mode class.
	class AFireDEMG42_* OwnFlashMode() const;
};

// The view model skins of the weapon's class (WeaponViewModels.cpp) given
// to Weapon when its holder is a locally controlled soldier of team 2: the
// class's textures, loaded once a run, in skins 0 to 3. Row is the
// class's row of the skins table.
void ApplyViewModelSkins(AWeapon* Weapon, INT Row);

// The script event "PlaySoundEvt" on Actor: Sound in Slot at Volume,
// radius 300 and pitch 1; the handle its script answers (0 without one).
INT RaisePlaySoundEvt(AActor* Actor, USound* Sound, BYTE Slot, FLOAT Volume);
