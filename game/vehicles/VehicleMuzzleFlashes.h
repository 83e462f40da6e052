#pragma once
#include "game/effects/MuzzleFlash.h"

// The vehicles' and anti-tank guns' muzzle flashes ("jexEffects"; no
// fields of their own): which emitters of the flash's list fire when. The
// machine guns' flashes (the .30 and .50, the tanks' bow and coaxial guns)
// have a steady part, emitter 0, held (its spawning suspended) and
// released (two triggers, then spawning again) by the fire loop, and a
// per-shot part: emitter 1 of the .30 and .50, emitters 1 and up of the
// tank guns' (the base's flash). The PAK 88's flash has no steady part:
// each shot lets emitter 0 spawn again and triggers emitters 1 to 3. An
// emitter number the list does not hold, or an empty entry, is skipped.

// Emitter 1 per shot.
class AMuzzleFlash30cal : public AjexMuzzleFlash
{
	DECLARE_CLASS(AMuzzleFlash30cal, AjexMuzzleFlash, UObject)
public:
	static const FNativeMemberList MemberList;
	AMuzzleFlash30cal()
	{}
	void TriggerFlash() override { TriggerEmitter(1); }
	void HoldFlash() override { HoldSteadyPart(); }
	void ReleaseFlash() override { ReleaseSteadyPart(); }
};

class AMuzzleFlash50cal : public AjexMuzzleFlash
{
	DECLARE_CLASS(AMuzzleFlash50cal, AjexMuzzleFlash, UObject)
public:
	static const FNativeMemberList MemberList;
	AMuzzleFlash50cal()
	{}
	void TriggerFlash() override { TriggerEmitter(1); }
	void HoldFlash() override { HoldSteadyPart(); }
	void ReleaseFlash() override { ReleaseSteadyPart(); }
};

// Emitter 0 spawning again (its suspended flag alone cleared), emitters 1
// to 3 triggered.
class AMuzzleFlashPak88_ : public AjexMuzzleFlash
{
	DECLARE_CLASS(AMuzzleFlashPak88_, AjexMuzzleFlash, UObject)
public:
	static const FNativeMemberList MemberList;
	AMuzzleFlashPak88_()
	{}
	void TriggerFlash() override;
};

class AMuzzleFlashShermanTankBowGun : public AjexMuzzleFlash
{
	DECLARE_CLASS(AMuzzleFlashShermanTankBowGun, AjexMuzzleFlash, UObject)
public:
	static const FNativeMemberList MemberList;
	AMuzzleFlashShermanTankBowGun()
	{}
	void HoldFlash() override { HoldSteadyPart(); }
	void ReleaseFlash() override { ReleaseSteadyPart(); }
};

class AMuzzleFlashShermanTankCoaxGun : public AjexMuzzleFlash
{
	DECLARE_CLASS(AMuzzleFlashShermanTankCoaxGun, AjexMuzzleFlash, UObject)
public:
	static const FNativeMemberList MemberList;
	AMuzzleFlashShermanTankCoaxGun()
	{}
	void HoldFlash() override { HoldSteadyPart(); }
	void ReleaseFlash() override { ReleaseSteadyPart(); }
};

class AMuzzleFlashStuartTankBowGun : public AjexMuzzleFlash
{
	DECLARE_CLASS(AMuzzleFlashStuartTankBowGun, AjexMuzzleFlash, UObject)
public:
	static const FNativeMemberList MemberList;
	AMuzzleFlashStuartTankBowGun()
	{}
	void HoldFlash() override { HoldSteadyPart(); }
	void ReleaseFlash() override { ReleaseSteadyPart(); }
};

class AMuzzleFlashStuartTankCoaxGun : public AjexMuzzleFlash
{
	DECLARE_CLASS(AMuzzleFlashStuartTankCoaxGun, AjexMuzzleFlash, UObject)
public:
	static const FNativeMemberList MemberList;
	AMuzzleFlashStuartTankCoaxGun()
	{}
	void HoldFlash() override { HoldSteadyPart(); }
	void ReleaseFlash() override { ReleaseSteadyPart(); }
};
