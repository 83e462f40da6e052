// The muzzle flashes: their classes and the three flash operations.
#include "game/effects/MuzzleFlash.h"
#include "engine/effects/ParticleEmitter.h"

IMPLEMENT_CLASS(AjexMuzzleFlash, "jexEffects", "jexMuzzleFlash", CF_Transient)
IMPLEMENT_CLASS(AMuzzleFlashMG42_, "jexEffects", "MuzzleFlashMG42_", CF_Transient)

#define NATIVE_MEMBER_CLASS AjexMuzzleFlash
#define NATIVE_MEMBER_NAME "jexMuzzleFlash"
#define NATIVE_MEMBER_FILE "game/effects/JexMuzzleFlashMembers.inc"
#include "core/object/NativeMemberRows.inc"

NATIVE_EMPTY_MEMBER_LIST(AMuzzleFlashMG42_, "MuzzleFlashMG42_")

UParticleEmitter* AjexMuzzleFlash::FlashEmitter(INT Index) const
{
	// Callers pass fixed indices, so the range check matters: with one emitter, index 1 gives
	// null. An entry in range may be null too.
	return Index >= 0 && Index < Emitters.Num ? Emitters[Index] : nullptr;
}

void AjexMuzzleFlash::TriggerFlash()
{
	for (INT i = 1; i < Emitters.Num; i++)
		if (UParticleEmitter* Emitter = Emitters[i])
			Emitter->Trigger();
}

void AjexMuzzleFlash::TriggerEmitter(INT Index)
{
	if (UParticleEmitter* Emitter = FlashEmitter(Index))
		Emitter->Trigger();
}

void AjexMuzzleFlash::HoldSteadyPart()
{
	// Setting the flag again while it is held changes nothing.
	if (UParticleEmitter* Steady = FlashEmitter(0))
		Steady->EmitterFlags |= UParticleEmitter::bSpawningSuspended;
}

void AjexMuzzleFlash::ReleaseSteadyPart()
{
	UParticleEmitter* Steady = FlashEmitter(0);
	if (!Steady)
		return;
	// Releasing, unlike holding, adds up: each call triggers twice more, even if the emitter was
	// never held.
	Steady->Trigger();
	Steady->Trigger();
	Steady->EmitterFlags &= ~UParticleEmitter::bSpawningSuspended;
}

void AMuzzleFlashMG42_::TriggerFlash()
{
	// The base version is not called, so emitters from 2 up stay untriggered on this gun.
	TriggerEmitter(1);
}

void AMuzzleFlashMG42_::HoldFlash()
{
	HoldSteadyPart();
}

void AMuzzleFlashMG42_::ReleaseFlash()
{
	ReleaseSteadyPart();
}
