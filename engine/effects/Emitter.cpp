/*
 * Drives an actor's particle emitters from its tick and its draw call. Tick initializes the actor
 * lazily, then starts, delays, warms up, updates or resets each emitter, and merges the emitters'
 * boxes into ParticleBox. That box sizes the touch cylinder and is the region RenderEmitters
 * searches for projectors before drawing. One ParticleMaterial is shared by the actor's emitters,
 * so it must exist before any of them draws. TakeOwnership swaps the class's emitters for private
 * copies, and ReleaseResources deletes emitters only after that swap.
 */
#include "engine/effects/Emitter.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/effects/ParticleMaterial.h"
#include "engine/effects/Projectors.h"
#include "engine/level/CollisionHash.h"
#include "core/base/PoolAllocator.h"
#include "engine/level/Level.h"
#include "engine/render/RenderInterface.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AEmitter, "Engine", "Emitter", 0)

#define NATIVE_MEMBER_CLASS AEmitter
#define NATIVE_MEMBER_NAME "Emitter"
#define NATIVE_MEMBER_FILE "engine/effects/EmitterMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// Box, carried from the actor's own space to the world through its
	// eight corners.
	FBox BoxToWorld(const FBox& Box, const FRotator& Rotation, const FVector& Location)
	{
		const FCoords Frame = GlobalMath.UnitCoords / Rotation;
		FBox World;
		// The bits of i pick the corner: i = 5 (binary 101) takes Max.X, Min.Y and Max.Z. Going
		// through all eight keeps the result axis-aligned and large enough for any rotation.
		for (INT i = 0; i < 8; i++)
		{
			const FVector Corner((i & 1) ? Box.Max.X : Box.Min.X, (i & 2) ? Box.Max.Y : Box.Min.Y, (i & 4) ? Box.Max.Z : Box.Min.Z);
			World += Location + Frame.XAxis * Corner.X + Frame.YAxis * Corner.Y + Frame.ZAxis * Corner.Z;
		}
		return World;
	}
}

void AEmitter::Initialize()
{
	// The one-time part is guarded by bEmittersReady, so a repeated call only empties the box and
	// keeps the picked offset and timer.
	if (!bEmittersReady)
	{
		// A run-time object: saved games and maps leave it out.
		ParticleMaterial =
			(UParticleMaterial*)UObject::ConstructObject(UParticleMaterial::GetClassObject(), UObject::GetTransientPackage(), FName(), OF_Transient);
		// The constructor's kind bit does not survive a class whose script
		// part declares the flag word: the class defaults are copied back
		// over it.
		if (ParticleMaterial)
			ParticleMaterial->MaterialFlags |= MKF_Particle;
		GlobalOffset = GlobalOffsetRange.Pick();
		AutoResetTimer = AutoResetDelayRange.Pick();
		bEmittersReady = 1;
	}
	ParticleBox = FBox();
}

UBOOL AEmitter::Tick(INT TickType, FLOAT DeltaSeconds)
{
	// When the base tick answers 0, the emitters are not touched.
	if (!AActor::Tick(TickType, DeltaSeconds))
		return 0;
	if (!bEmittersReady)
		Initialize();
	// A hidden actor's emitters stand still: delays, resets and particle ages do not advance, and
	// ParticleBox keeps its last value.
	if ((ActorFlags2 & bHidden) || TickType == TICK_SkipEmitters)
		return 1;
	ParticleBox = FBox();
	EmitterActorFlags &= ~EAF_AnyEmitterFlagged;
	// Starts true and is cleared by an emitter that is still delayed or not yet all dead. Null and
	// disabled entries leave it alone, so they count as finished.
	bool bFinished = true;
	bool bTouch = false;
	for (INT i = 0; i < Emitters.Num; i++)
	{
		UParticleEmitter* E = Emitters[i];
		if (!E || (E->EmitterFlags & UParticleEmitter::bDisabled))
			continue;
		if (E->EmitterFlags & UParticleEmitter::bFlagOwnerActor)
			EmitterActorFlags |= EAF_AnyEmitterFlagged;
		if (!(E->EmitterState & UParticleEmitter::ES_Initialized))
			E->Initialize(E->MaxParticles);
		E->Owner = this;
		if ((E->EmitterFlags & UParticleEmitter::bOwnerDrawFlag) || (EmitterActorFlags & bForceOwnerDrawFlag))
			E->EmitterState |= UParticleEmitter::ES_OwnerDrawFlag;
		else
			E->EmitterState &= ~UParticleEmitter::ES_OwnerDrawFlag;
		// The delay runs down before any update. With 0.25 s left and ticks of 0.1 s, two ticks
		// leave 0.15 and 0.05; the third goes below zero, stores exactly 0 and updates with its
		// full DeltaSeconds.
		if (E->InitialDelay != 0.f)
		{
			E->InitialDelay -= DeltaSeconds;
			if (E->InitialDelay > 0.f)
			{
				bFinished = false;
				continue;
			}
			E->InitialDelay = 0.f;
		}
		E->GlobalOffset = GlobalOffset;
		if (!(E->EmitterState & UParticleEmitter::ES_WarmedUp) && E->WarmupStepsPerSecond != 0.f && E->WarmupLifetimes != 0.f)
		{
			// The step count covers WarmupLifetimes mean lifetimes. At 10 steps per second,
			// lifetimes of 2 to 4 and WarmupLifetimes 1, that is 10 * 6 * 0.5 * 1 = 30 updates of
			// 0.1 s, or 3 s of simulation within this tick.
			INT Steps = FloatToIntTruncate(E->WarmupStepsPerSecond * (E->LifetimeRange.Max + E->LifetimeRange.Min) * 0.5f * E->WarmupLifetimes);
			Steps = Steps > MaxWarmupUpdates ? MaxWarmupUpdates : Steps;
			const FLOAT Step = 1.f / E->WarmupStepsPerSecond;
			for (INT k = 0; k < Steps; k++)
				E->UpdateParticles(Step);
			E->EmitterState |= UParticleEmitter::ES_WarmedUp;
		}
		if (E->EmitterState & UParticleEmitter::ES_AllDead)
		{
			// An emitter waiting out its ResetDelay does not clear bFinished, so the wait does not
			// hold back the actor's own destruction. With bAutoReset the actor restarts its
			// emitters together further down, so the single reset is left out here.
			if ((E->EmitterFlags & UParticleEmitter::bResetWhenDone) && !(EmitterActorFlags & bAutoReset))
			{
				E->ResetDelay -= DeltaSeconds;
				if (E->ResetDelay <= 0.f)
				{
					E->ResetDelay = E->ResetDelayRange.Pick();
					E->Reset();
				}
			}
			else if ((E->EmitterFlags & UParticleEmitter::bDisableWhenDone) && !(EmitterActorFlags & bAutoDestroy))
				E->EmitterFlags |= UParticleEmitter::bDisabled;
		}
		else
		{
			// UnseenTime grows while ES_UpdatedSinceDraw is still set from an earlier tick, and
			// restarts at zero once it has been cleared. Past MaxUnseenTime the updates pause,
			// except with a limit of 0 or under bAutoDestroy, where a pause would keep the
			// particles from ever dying. A paused emitter still counts as unfinished.
			E->UnseenTime = (E->EmitterState & UParticleEmitter::ES_UpdatedSinceDraw) ? E->UnseenTime + DeltaSeconds : 0.f;
			if ((EmitterActorFlags & bAutoDestroy) || E->MaxUnseenTime == 0.f || !(E->UnseenTime > E->MaxUnseenTime))
				E->UpdateParticles(DeltaSeconds);
			E->EmitterState |= UParticleEmitter::ES_UpdatedSinceDraw;
			bFinished = false;
			if (E->EmitterFlags & UParticleEmitter::bTouchActors)
				bTouch = true;
		}
		// Emitters with CoordinateSystem 1 keep their box in the actor's space, so it is
		// transformed before it joins the world-space ParticleBox.
		if (E->BoundingBox.IsValid)
			ParticleBox += E->CoordinateSystem == 1 ? BoxToWorld(E->BoundingBox, Rotation, Location) : E->BoundingBox;
		// Added as unsigned so that an overflowing sum wraps instead of being undefined signed
		// overflow.
		if (Level && !(E->EmitterFlags & UParticleEmitter::bDisabled))
			Level->EmitterCount = (INT)((DWORD)Level->EmitterCount + (DWORD)E->ActiveParticles);
	}

	// A cylinder that actors can touch, sized from the box's reach along X
	// and grown in steps of a fifth.
	if (bTouch)
	{
		if (!(EmitterActorFlags & EAF_CollisionOn))
			SetCollision(true, false, false);
		// A reach X of 100 gives a radius of about 141.4; if that exceeds the present size, the
		// cylinder becomes about 169.7 by 120. The spare fifth avoids a resize on every tick of a
		// growing effect. The stored sizes never shrink here.
		const FLOAT X = std::max(fabsf(ParticleBox.Min.X - Location.X), fabsf(ParticleBox.Max.X - Location.X));
		const FLOAT Radius = sqrtf(2.f * X * X);
		if (Radius > ParticleCollisionRadius || X > ParticleCollisionHeight)
		{
			if (Radius > ParticleCollisionRadius)
				ParticleCollisionRadius = Radius * 1.2f;
			if (X > ParticleCollisionHeight)
				ParticleCollisionHeight = X * 1.2f;
			SetCollisionSize(ParticleCollisionRadius, ParticleCollisionHeight);
		}
		EmitterActorFlags |= EAF_CollisionOn;
	}
	else if (EmitterActorFlags & EAF_CollisionOn)
	{
		SetCollision(false, false, false);
		EmitterActorFlags &= ~EAF_CollisionOn;
	}

	if (Emitters.Num == 0)
	{
		// An actor without any emitter entries marks itself for destruction, as it has nothing to
		// wait for.
		EmitterActorFlags |= bAutoDestroy;
		bFinished = true;
	}
	if (bFinished && (EmitterActorFlags & bAutoDestroy) && !(ActorFlags2 & bNoDestroy))
	{
		if (OwningLevel)
			OwningLevel->DestroyActor(this, 0);
		// Leave at once: the code below writes members, which must not happen after the actor was
		// destroyed.
		return 1;
	}
	if (bFinished && (EmitterActorFlags & bAutoReset) && !(EmitterActorFlags & bAutoDestroy))
	{
		if (AutoResetTimer - DeltaSeconds <= 0.f)
		{
			// A new offset is picked before the resets; each emitter receives it in the next tick
			// that gets past its delay.
			GlobalOffset = GlobalOffsetRange.Pick();
			AutoResetTimer = AutoResetDelayRange.Pick();
			for (INT i = 0; i < Emitters.Num; i++)
				if (Emitters[i])
					Emitters[i]->Reset();
		}
		else
			AutoResetTimer -= DeltaSeconds;
	}
	// With no valid emitter box, a zero-size box at the actor stands in, so readers get a valid
	// box after a full tick.
	if (!ParticleBox.IsValid)
		ParticleBox = FBox(Location, Location);
	MarkRenderDataDirty();
	return 1;
}

void AEmitter::RenderEmitters(void* RenderInfo, void* SceneNode, void* SceneArgument, FRenderInterface* RI, BYTE Pass)
{
	// A draw that comes before the first tick only prepares the actor; nothing is drawn in that
	// call.
	if (!bEmittersReady)
	{
		Initialize();
		return;
	}
	if ((ActorFlags2 & bHidden) || !RI)
		return;
	// The projectors over the particles, for the material they draw with.
	CollectProjectors();
	for (INT i = 0; i < Emitters.Num; i++)
	{
		UParticleEmitter* E = Emitters[i];
		if (!E)
			continue;
		// Set again here because drawing reads the owner's transform and material through it, and
		// Tick may not have reached this emitter.
		E->Owner = this;
		RI->PushState();
		if (!(E->EmitterFlags & UParticleEmitter::bDisabled))
			E->RenderParticles(RenderInfo, SceneNode, SceneArgument, RI, Pass);
		RI->PopState();
	}
}

// Spawning stops but live particles stay, so the actor lasts until Tick finds its emitters
// finished. Clearing the reset and recycle flags keeps them from starting over, and bAutoDestroy
// then lets Tick remove the actor.
void AEmitter::Kill()
{
	for (INT i = 0; i < Emitters.Num; i++)
		if (UParticleEmitter* E = Emitters[i])
		{
			E->EmitterFlags &= ~(UParticleEmitter::bRecycleParticles | UParticleEmitter::bResetWhenDone | UParticleEmitter::bDisableWhenDone);
			E->EmitterState &= ~UParticleEmitter::bAutoInitialRate;
			E->SpawnRate = 0.f;
			E->InitialSpawnRate = 0.f;
			E->bSpawningStopped = 1;
		}
	EmitterActorFlags |= bAutoDestroy;
	EmitterActorFlags &= ~bAutoReset;
}

void AEmitter::TakeOwnership()
{
	EmitterActorFlags |= EAF_OwnsEmitters;
	for (INT i = 0; i < Emitters.Num; i++)
		if (UParticleEmitter* Shared = Emitters[i])
		{
			// The class's emitters stay with the class; this actor runs and
			// later deletes copies of its own.
			UParticleEmitter* Own = (UParticleEmitter*)UObject::ConstructObject(Shared->Class, GetOuter(), FName(), 0, Shared);
			if (!Own)
				continue;
			if (Own->Particles.Data && Own->Particles.Data == Shared->Particles.Data)
			{
				// A class without a script part copies its members bit for
				// bit: the copy takes no share of the shared pool.
				Own->Particles.Data = nullptr;
				// With ES_Initialized cleared, the next Tick calls Initialize on the copy, which
				// gives it a pool of its own.
				Own->Particles.Num = Own->Particles.Max = 0;
				Own->EmitterState &= ~UParticleEmitter::ES_Initialized;
			}
			Own->MaxUnseenTime = 0.f;
			Emitters[i] = Own;
		}
}

// Without EAF_OwnsEmitters the entries still belong to the class and must not be deleted. Deleted
// entries are nulled, which the loops over Emitters skip.
void AEmitter::ReleaseResources()
{
	AActor::ReleaseResources();
	if (!(EmitterActorFlags & EAF_OwnsEmitters))
		return;
	for (INT i = 0; i < Emitters.Num; i++)
		if (Emitters[i])
		{
			UObject::DeleteObject(Emitters[i]);
			Emitters[i] = nullptr;
		}
	if (ParticleMaterial)
	{
		UObject::DeleteObject(ParticleMaterial);
		ParticleMaterial = nullptr;
	}
}

#define P_FINISH Stack.SkipEndOfParms()

INT AEmitter::CollectProjectors()
{
	INT Count = 0;
	if (OwningLevel && OwningLevel->Hash && ParticleBox.IsValid && ParticleMaterial)
	{
		FMemStack& Mem = GetScratchMem();
		// The hit list lives in scratch memory, so each projector's data must be handed to the
		// material before the mark is popped.
		FMemMark Mark(Mem);
		const FBox Query(Location - (ParticleBox.Max - ParticleBox.Min) * 0.5f, Location + (ParticleBox.Max - ParticleBox.Min) * 0.5f);
		for (FCheckResult* Hit = OwningLevel->Hash->ActorsInBox(Mem, nullptr, Query); Hit && Count < UParticleMaterial::MaxProjectors;
			 Hit = Hit->Next)
		{
			AProjector* Projector = Cast<AProjector>(Hit->Actor);
			// A projector with an empty ParticleTag applies to any emitter actor; otherwise its
			// tag must equal this actor's Tag.
			if (!Projector || !HasBits(Projector->ProjectorFlags, AProjector::bProjectOnParticles) ||
				!(Projector->ParticleTag == FName() || Projector->ParticleTag == Tag))
				continue;
			Projector->FillParticleProjectorInfo(ParticleMaterial, Count);
			Count++;
		}
		Mark.Pop();
	}
	// Written even when no search ran, so that projectors from an earlier frame do not stay in
	// use.
	if (ParticleMaterial)
		ParticleMaterial->NumProjectors = Count < 0 ? 0 : (Count > UParticleMaterial::MaxProjectors ? UParticleMaterial::MaxProjectors : Count);
	return Count;
}

DWORD AEmitter::execKill(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// The script's parameter list must be read to its end before the native acts, even though Kill
	// takes no parameters.
	P_FINISH;
	((AEmitter*)Context)->Kill();
	return NR_NoValue;
}

namespace
{
	// The table is passed on without a length, so the all-null row must stay last.
	FNativeRow EmitterNatives[] = {
		{"intAEmitterexecKill", &AEmitter::execKill, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindEmitterNative(const TCHAR* Name)
{
	return FindNativeRow(EmitterNatives, Name);
}
