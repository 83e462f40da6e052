// The vehicles' muzzle flash classes and the PAK 88's shot.
#include "game/vehicles/VehicleMuzzleFlashes.h"
#include "engine/effects/ParticleEmitter.h"

// Registers the vehicle and anti-tank gun flash classes, all transient and without members of
// their own, and defines the PAK 88's per-shot flash, the one trigger not written inline in the
// header.
IMPLEMENT_CLASS(AMuzzleFlash30cal, "jexEffects", "MuzzleFlash30cal", CF_Transient)
IMPLEMENT_CLASS(AMuzzleFlash50cal, "jexEffects", "MuzzleFlash50cal", CF_Transient)
IMPLEMENT_CLASS(AMuzzleFlashPak88_, "jexEffects", "MuzzleFlashPak88_", CF_Transient)
IMPLEMENT_CLASS(AMuzzleFlashShermanTankBowGun, "jexEffects", "MuzzleFlashShermanTankBowGun", CF_Transient)
IMPLEMENT_CLASS(AMuzzleFlashShermanTankCoaxGun, "jexEffects", "MuzzleFlashShermanTankCoaxGun", CF_Transient)
IMPLEMENT_CLASS(AMuzzleFlashStuartTankBowGun, "jexEffects", "MuzzleFlashStuartTankBowGun", CF_Transient)
IMPLEMENT_CLASS(AMuzzleFlashStuartTankCoaxGun, "jexEffects", "MuzzleFlashStuartTankCoaxGun", CF_Transient)

NATIVE_EMPTY_MEMBER_LIST(AMuzzleFlash30cal, "MuzzleFlash30cal")
NATIVE_EMPTY_MEMBER_LIST(AMuzzleFlash50cal, "MuzzleFlash50cal")
NATIVE_EMPTY_MEMBER_LIST(AMuzzleFlashPak88_, "MuzzleFlashPak88_")
NATIVE_EMPTY_MEMBER_LIST(AMuzzleFlashShermanTankBowGun, "MuzzleFlashShermanTankBowGun")
NATIVE_EMPTY_MEMBER_LIST(AMuzzleFlashShermanTankCoaxGun, "MuzzleFlashShermanTankCoaxGun")
NATIVE_EMPTY_MEMBER_LIST(AMuzzleFlashStuartTankBowGun, "MuzzleFlashStuartTankBowGun")
NATIVE_EMPTY_MEMBER_LIST(AMuzzleFlashStuartTankCoaxGun, "MuzzleFlashStuartTankCoaxGun")

void AMuzzleFlashPak88_::TriggerFlash()
{
	// Clearing just this bit keeps the emitter's other flags. A missing emitter 0 does not stop
	// the triggers below.
	if (UParticleEmitter* Steady = FlashEmitter(0))
		Steady->EmitterFlags &= ~UParticleEmitter::bSpawningSuspended;
	// The upper bound is inclusive: emitters 1, 2 and 3 fire, and any from 4 on are left alone by
	// this shot.
	for (INT i = 1; i <= 3; i++)
		TriggerEmitter(i);
}
