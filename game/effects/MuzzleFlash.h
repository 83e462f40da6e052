#pragma once
#include "engine/effects/Emitter.h"

// The muzzle-flash emitter actors of the effects package ("jexEffects"): a
// weapon's fire modes flash them through three operations on top of the
// emitter actor. Emitter 0 of a flash is its steady part, the others its
// burst. A missing (or null) emitter is skipped.
class AjexMuzzleFlash : public AEmitter
{
	DECLARE_CLASS(AjexMuzzleFlash, AEmitter, UObject)
public:
#define NATIVE_MEMBER_FILE "game/effects/JexMuzzleFlashMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AjexMuzzleFlash()
	{}

	// Triggers every emitter from 1 to the last; emitter 0 is left alone.
	virtual void TriggerFlash();
	// Holding and releasing the flash: nothing for a plain flash.
	virtual void HoldFlash() {}
	virtual void ReleaseFlash() {}

protected:
	// Emitter Index, or null when the flash has none there.
	UParticleEmitter* FlashEmitter(INT Index) const;
	// Emitter Index triggered, when the flash has it.
	void TriggerEmitter(INT Index);
	// The steady part (emitter 0) of a machine gun's flash: its spawning
	// suspended, or triggered twice and let spawn again (only its
	// suspended flag changes, nothing else of the emitter).
	void HoldSteadyPart();
	void ReleaseSteadyPart();
};

// The machine gun's flash ("MuzzleFlashMG42_"): a burst on emitter 1, and
// emitter 0 held while the gun is held and released with two bursts.
class AMuzzleFlashMG42_ : public AjexMuzzleFlash
{
	DECLARE_CLASS(AMuzzleFlashMG42_, AjexMuzzleFlash, UObject)
public:
	static const FNativeMemberList MemberList;
	AMuzzleFlashMG42_()
	{}

	// Triggers emitter 1.
	void TriggerFlash() override;
	// Suspends emitter 0's spawning.
	void HoldFlash() override;
	// Triggers emitter 0 twice, then lets it spawn again, so that it resumes
	// with both bursts pending.
	void ReleaseFlash() override;
};
