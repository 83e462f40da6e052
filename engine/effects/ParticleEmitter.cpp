/*
 * Builds, resets and frees an emitter's particle pool and carries out its trigger and script
 * commands. Loading, editing and the script's resize all go through Initialize, which allocates
 * the slots and ends in Reset; CleanUp undoes it. The slots are used as a ring that SpawnNext
 * walks: ParticleIndex is the next slot, ActiveParticles the high-water mark and
 * MaxActiveParticles the modulus. Script natives read their parameters first, then change the
 * emitter passed as Context, and spawn requests are only added to a pending count.
 */
#include "engine/effects/ParticleEmitter.h"
#include "core/base/Memory.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/effects/Emitter.h"

#include <cmath>
#include <cstring>

IMPLEMENT_CLASS(UParticleEmitter, "Engine", "ParticleEmitter", 0)

#define NATIVE_MEMBER_CLASS UParticleEmitter
#define NATIVE_MEMBER_NAME "ParticleEmitter"
#define NATIVE_MEMBER_FILE "engine/effects/ParticleEmitterMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// The largest pool the emitter asks the heap for in one block.
	constexpr QWORD MaxPoolBytes = 0x7FFFFFF0u;
}

FVector ParticleUnit(const FVector& V)
{
	const FLOAT Squared = V.SizeSquared();
	// The negated comparison also sends a NaN length to the zero vector. The cut-off is a length
	// of about 0.0003.
	if (!(Squared >= 1e-7f))
		return FVector(0.f, 0.f, 0.f);
	return V * (1.f / sqrtf(Squared));
}

UParticleEmitter::~UParticleEmitter()
{
	// A package may have filled the buffer; its storage is the array's own.
	PoolBuffer.Empty();
}

void UParticleEmitter::PostLoad()
{
	UObject::PostLoad();
	Initialize(MaxParticles);
}

void UParticleEmitter::Destroy()
{
	CleanUp();
	UObject::Destroy();
}

void UParticleEmitter::PostEditChange()
{
	UObject::PostEditChange();
	// After a failed allocation the array holds 0 slots while MaxParticles does not, so the next
	// edit tries the allocation again.
	if (Particles.Num != MaxParticles || (EmitterFlags & bReinitOnEdit))
	{
		CleanUp();
		Initialize(MaxParticles);
	}
	if (EmitterFlags & bUseCollisionPlanes)
		for (INT i = 0; i < CollisionPlanes.Num; i++)
		{
			FPlane& P = CollisionPlanes[i];
			const FLOAT Squared = P.X * P.X + P.Y * P.Y + P.Z * P.Z;
			if (Squared >= 1e-7f)
			{
				const FLOAT Scale = 1.f / sqrtf(Squared);
				P.X *= Scale;
				P.Y *= Scale;
				P.Z *= Scale;
			}
		}
}

void UParticleEmitter::Initialize(INT Count)
{
	Particles.Empty();
	const QWORD Bytes = Count > 0 ? (QWORD)Count * sizeof(FParticle) : 0;
	// The size is worked out in 64 bits, so a huge Count cannot wrap to a small block before the
	// limit is tested; past the test the cast to DWORD loses nothing.
	void* Pool = Bytes && Bytes <= MaxPoolBytes ? GlobalAllocator->Malloc((DWORD)Bytes, "FAB") : nullptr;
	if (Pool)
	{
		memset(Pool, 0, (size_t)Bytes);
		// The array takes over the block, so a later Empty is what frees it. The zero fill above
		// leaves every slot without PF_Alive.
		Particles.Data = Pool;
		Particles.Num = Particles.Max = Count;
	}
	else
		Count = 0;
	Reset();
	ActiveCollisionExtent = CollisionExtent;
	MeshNormalUnit = ParticleUnit(MeshNormal);
	// This is the size really obtained, 0 when there is no pool, and SpawnNext relies on that to
	// return before its modulo.
	MaxActiveParticles = Count;
	EmitterState |= ES_Initialized;
}

void UParticleEmitter::CleanUp()
{
	Particles.Empty();
	ActiveParticles = 0;
	ParticleIndex = 0;
	EmitterState &= ~ES_Initialized;
}

void UParticleEmitter::Reset()
{
	ActiveParticles = 0;
	ParticleIndex = 0;
	SourceParticleCounter = 0;
	EmitterState &= ~(ES_AllDead | ES_WarmedUp);
	// SpawnParticles, SpawnParticle and GetOwnerEmitter do nothing useful without an owner, so
	// Owner has to be set again after each Reset before particles can appear.
	Owner = nullptr;
	InitialDelay = InitialDelayRange.Pick();
	ResetDelay = ResetDelayRange.Pick();
}

void UParticleEmitter::Scale(FLOAT Factor)
{
	// Of the polar range only Z, the radius, is a distance; X and Y are angles and must not be
	// scaled.
	FRange* Scaled[] = {&StartLocationRange.X, &StartLocationRange.Y, &StartLocationRange.Z, &StartSizeRange.X, &StartSizeRange.Y,
		&StartSizeRange.Z, &StartVelocityRange.X, &StartVelocityRange.Y, &StartVelocityRange.Z, &PolarRange.Z};
	for (FRange* R : Scaled)
	{
		R->Min *= Factor;
		R->Max *= Factor;
	}
	MaxVelocity *= Factor;
}

INT UParticleEmitter::RenderParticles(void* RenderInfo, void* SceneNode, void* SceneArgument, FRenderInterface* RI, BYTE Pass)
{
	(void)RenderInfo, (void)SceneNode, (void)SceneArgument, (void)RI, (void)Pass;
	EmitterState &= ~ES_UpdatedSinceDraw;
	return 0;
}

void UParticleEmitter::Trigger()
{
	if (EmitterState & bTriggerToggles)
		EmitterFlags ^= bDisabled;
	if (EmitterState & bTriggerResets)
		Reset();
	// New grants add to those still unspent, because Reset leaves PendingTriggerSpawns alone. The
	// unsigned sum wraps instead of overflowing.
	PendingTriggerSpawns = (INT)((DWORD)FloatToIntTruncate(TriggerSpawnRange.Pick()) + (DWORD)PendingTriggerSpawns);
	if (PendingTriggerSpawns)
		EmitterState &= ~(ES_AllDead | ES_UpdatedSinceDraw);
}

UParticleEmitter* UParticleEmitter::GetOwnerEmitter(INT Index) const
{
	if (!Owner || Index < 0 || Index >= Owner->Emitters.Num)
		return nullptr;
	UParticleEmitter* Other = Owner->Emitters[Index];
	// CleanUp empties the pool but leaves MaxActiveParticles as it was, so the slot count is
	// compared too.
	return Other && Other->MaxActiveParticles > 0 && Other->Particles.Num >= Other->MaxActiveParticles ? Other : nullptr;
}

void UParticleEmitter::SpawnNext(DWORD ParticleFlags, DWORD SpawnFlags, const FVector& LocationOffset, FLOAT SpawnTime)
{
	if (MaxActiveParticles <= 0)
		return;
	SpawnParticle(ParticleIndex, ParticleFlags, SpawnFlags, LocationOffset, SpawnTime);
	// With 4 slots, spawning slot 3 raises ActiveParticles to 4 and wraps ParticleIndex to 0;
	// later laps reuse the oldest slots and the mark stays at 4. The ring moves on even when
	// SpawnParticle refused the slot.
	ActiveParticles = ParticleIndex + 1 > ActiveParticles ? ParticleIndex + 1 : ActiveParticles;
	ParticleIndex = (ParticleIndex + 1) % MaxActiveParticles;
}

DWORD UParticleEmitter::execSpawnParticle(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const INT Amount = Stack.ReadIntParm();
	P_FINISH;
	UParticleEmitter* Self = (UParticleEmitter*)Context;
	if (!(Self->EmitterFlags & bSpawningSuspended))
		Self->PendingSpawns = (INT)((DWORD)Self->PendingSpawns + (DWORD)Amount);
	return NR_NoValue;
}

DWORD UParticleEmitter::execTrigger(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	((UParticleEmitter*)Context)->Trigger();
	return NR_NoValue;
}

DWORD UParticleEmitter::execResetMaxParticles(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const INT Count = Stack.ReadIntParm();
	P_FINISH;
	UParticleEmitter* Self = (UParticleEmitter*)Context;
	// MaxParticles keeps its value; the run-time size is held by the pool and MaxActiveParticles
	// alone.
	Self->CleanUp();
	Self->Initialize(Count);
	return NR_NoValue;
}

DWORD UParticleEmitter::execSuspendSpawning(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	((UParticleEmitter*)Context)->EmitterFlags |= bSpawningSuspended;
	return NR_NoValue;
}

DWORD UParticleEmitter::execUnSuspendSpawning(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	UParticleEmitter* Self = (UParticleEmitter*)Context;
	Self->EmitterFlags &= ~bSpawningSuspended;
	// Requests still pending from before the suspension are dropped, so resuming does not release
	// them in a burst.
	Self->PendingSpawns = 0;
	return NR_NoValue;
}

namespace
{
	FNativeRow ParticleEmitterNatives[] = {
		{"intUParticleEmitterexecSpawnParticle", &UParticleEmitter::execSpawnParticle, nullptr},
		{"intUParticleEmitterexecTrigger", &UParticleEmitter::execTrigger, nullptr},
		{"intUParticleEmitterexecResetMaxParticles", &UParticleEmitter::execResetMaxParticles, nullptr},
		{"intUParticleEmitterexecSuspendSpawning", &UParticleEmitter::execSuspendSpawning, nullptr},
		{"intUParticleEmitterexecUnSuspendSpawning", &UParticleEmitter::execUnSuspendSpawning, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindParticleEmitterNative(const TCHAR* Name)
{
	return FindNativeRow(ParticleEmitterNatives, Name);
}
