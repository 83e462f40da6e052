#pragma once
#include "engine/actor/Actor.h"
#include "engine/effects/ParticleTypes.h"

class FRenderInterface;
class UParticleEmitter;
class UParticleMaterial;

// The four sound radii of an actor's sounds, nearest first.
struct FSoundRadii
{
	FLOAT Radius[4] = {0.f, 0.f, 0.f, 0.f};
	FLOAT& operator[](INT i) { return Radius[i]; }
	FLOAT operator[](INT i) const { return Radius[i]; }
};

// The actor that places particle effects in a level: it owns a list of
// emitters, initializes, ticks and draws them, merges their boxes, makes
// itself touchable while they ask for it, resets them, and destroys itself
// when they have all finished (bAutoDestroy). Null entries of Emitters are
// skipped everywhere.
class AEmitter : public AActor
{
	DECLARE_CLASS(AEmitter, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/effects/EmitterMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Run-time bits of EmitterActorFlags.
	static constexpr DWORD EAF_CollisionOn = 0x8;
	static constexpr DWORD EAF_AnyEmitterFlagged = 0x10;
	static constexpr DWORD EAF_OwnsEmitters = 0x20;
	// The tick kind in which emitter actors leave their emitters alone.
	static constexpr INT TICK_SkipEmitters = 1;
	// The most updates one emitter's warm-up runs, far above any effect's
	// need: package values could otherwise ask for billions on the first
	// tick.
	static constexpr INT MaxWarmupUpdates = 20000;

	AEmitter() {}

	// AActor.
	UBOOL AcceptsToucher(AActor* Other) override
	{
		(void)Other;
		return 1;
	}
	UBOOL Tick(INT TickType, FLOAT DeltaSeconds) override;
	// The spawn notification: TakeOwnership.
	void NotifySpawned() override { TakeOwnership(); }
	void ReleaseResources() override;
	const FBox* GetEmitterBox() const override { return &ParticleBox; }

	// The particle material, the global offset and the auto-reset timer,
	// once; and the box emptied.
	virtual void Initialize();
	// Sets OwnsEmitters: the actor gets its own copies of its class's
	// emitters, which never pause when unseen, and deletes them when it
	// goes.
	virtual void TakeOwnership();
	// The emitters stop spawning and the actor destroys itself once their
	// live particles have played out.
	virtual void Kill();
	// Hands the projectors over the particle box (at most four, in the
	// collision hash's order) to the particle material; the count.
	virtual INT CollectProjectors();

	// Draws each enabled emitter between a push and a pop of RI's state.
	void RenderEmitters(void* RenderInfo, void* SceneNode, void* SceneArgument, FRenderInterface* RI, BYTE Pass);

	DECLARE_NATIVE(execKill)
};
