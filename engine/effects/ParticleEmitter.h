#pragma once
#include "core/math/Rotator.h"
#include "core/object/CoreClasses.h"
#include "core/object/NativeMembers.h"
#include "engine/effects/ParticleTypes.h"

class AActor;
class AEmitter;
class FRenderInterface;
class UMaterial;
struct FNativeRow;

// The base of every particle emitter kind. An emitter is an object, not
// an actor: its settings come from the class defaults and the package, and
// at run time it owns a fixed pool of particle slots that its owner, an
// emitter actor, ticks and draws. Spawning is ParticleSpawn.cpp, the
// per-frame update ParticleUpdate.cpp.
//
// Trust: every count and index the package gives (MaxParticles, the
// source and collision-spawn indices, the mesh and skeletal vertex
// picks) is checked before use; a negative count or a pool the engine
// heap cannot give leaves an empty pool, so that nothing spawns.
class UParticleEmitter : public UObject
{
	DECLARE_CLASS(UParticleEmitter, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/effects/ParticleEmitterMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// The run-time bits of EmitterState.
	static constexpr DWORD ES_Initialized = 0x100;
	// Set by the owner after each update, cleared by drawing.
	static constexpr DWORD ES_UpdatedSinceDraw = 0x200;
	// Set by the owner each tick from bOwnerDrawFlag or its own flag.
	static constexpr DWORD ES_OwnerDrawFlag = 0x400;
	// No live particle and nothing more to spawn.
	static constexpr DWORD ES_AllDead = 0x800;
	static constexpr DWORD ES_WarmedUp = 0x1000;
	// SpawnParticle's spawn flags: leave out the owner's global offset, and
	// the owner's location and motion.
	static constexpr DWORD SPAWN_NoGlobalOffset = 1;
	static constexpr DWORD SPAWN_NoOwnerLocation = 2;

	UParticleEmitter() {}
	~UParticleEmitter() override;

	// UObject.
	void PostLoad() override;
	void Destroy() override;
	// Re-initializes when the pool's size differs from MaxParticles or
	// bReinitOnEdit is set; then makes the collision planes' normals unit
	// length when bUseCollisionPlanes is set.
	void PostEditChange() override;

	// The emitter's own operations, in slot order; the kinds override
	// them and call the base first.
	// Count slots, zero-filled (none for a negative Count or when the heap
	// cannot give them), then Reset.
	virtual void Initialize(INT Count);
	// Frees the pool; the emitter is uninitialized again.
	virtual void CleanUp();
	// Back to the state before the first spawn, with new delays.
	virtual void Reset();
	// Scales the box, size and velocity ranges, MaxVelocity and the polar
	// radius.
	virtual void Scale(FLOAT Factor);
	virtual void PushParticles(AActor* Pusher, FLOAT DeltaTime);
	// Rate spawning: answers the new leftover.
	virtual FLOAT SpawnParticles(FLOAT Leftover, FLOAT Rate, FLOAT DeltaTime);
	// Fills slot Index (see ParticleSpawn.cpp).
	virtual void SpawnParticle(INT Index, DWORD ParticleFlags, DWORD SpawnFlags, const FVector& LocationOffset, FLOAT SpawnTime);
	// Answers the number of live particles.
	virtual INT UpdateParticles(FLOAT DeltaTime);
	// The per-particle hook at the end of each live particle's update.
	virtual void UpdateParticle(INT Index, FLOAT DeltaTime)
	{
		(void)Index;
		(void)DeltaTime;
	}
	// Draws nothing here; every draw clears UpdatedSinceDraw.
	virtual INT RenderParticles(void* RenderInfo, void* SceneNode, void* SceneArgument, FRenderInterface* RI, BYTE Pass);

	// Toggles, resets and grants trigger spawns as configured.
	void Trigger();

	// The particle of slot Index when it exists, or null.
	FParticle* GetParticle(INT Index) { return Index >= 0 && Index < Particles.Num ? &Particles[Index] : nullptr; }
	// The owner's emitter Index when it is there and has slots, or null.
	UParticleEmitter* GetOwnerEmitter(INT Index) const;

	DECLARE_NATIVE(execSpawnParticle)
	DECLARE_NATIVE(execTrigger)
	DECLARE_NATIVE(execResetMaxParticles)
	DECLARE_NATIVE(execSuspendSpawning)
	DECLARE_NATIVE(execUnSuspendSpawning)

protected:
	// The shared step of rate, immediate and collision spawning: slot
	// ParticleIndex spawned, the high-water mark raised, the ring moved on.
	void SpawnNext(DWORD ParticleFlags, DWORD SpawnFlags, const FVector& LocationOffset, FLOAT SpawnTime);
	void PlaySpawnSound();
	void PlayCollisionSound(const FParticle& Particle, const FVector& HitPoint);
};

// The rows of the emitter and emitter-actor natives, or null.
FNativeRow* FindParticleEmitterNative(const TCHAR* Name);
FNativeRow* FindEmitterNative(const TCHAR* Name);

// unit(V): V at length 1, or zero when its squared length is below 1e-7.
FVector ParticleUnit(const FVector& V);
