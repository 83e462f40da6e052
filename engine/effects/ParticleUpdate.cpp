// The per-frame update of an emitter: the spawn rate, then each live
// particle's age, motion, revolution, collision, bounce and the curves
// that shape its size, speed and colour; and the push of moving actors.
#include "engine/actor/Actor.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/mesh/MeshLink.h"

#include <cmath>
#include <initializer_list>

namespace
{
	// Trace flags of the world probe.
	constexpr DWORD ParticleTraceFlags = 132;

	// The identity value of each curve kind, its value, and the blend.
	inline FLOAT KeyValue(const FParticleSizeKey& K) { return K.RelativeSize; }
	// LookUp is a template over key and value type, so a new kind of curve needs its own KeyValue,
	// Identity and Blend overloads here.
	inline FVector KeyValue(const FParticleVectorKey& K) { return K.Value; }
	inline FColor KeyValue(const FParticleColorKey& K) { return K.Color; }
	inline void Identity(FLOAT& V) { V = 1.f; }
	inline void Identity(FVector& V) { V = FVector(1.f, 1.f, 1.f); }
	inline void Identity(FColor& V) { V = FColor(255, 255, 255, 255); }
	inline FLOAT Blend(FLOAT A, FLOAT B, FLOAT T) { return A + (B - A) * T; }
	inline FVector Blend(const FVector& A, const FVector& B, FLOAT T) { return A + (B - A) * T; }
	// The difference is taken in INT so that a falling channel goes negative instead of wrapping:
	// 200 to 100 at T 0.25 gives 200 - 25 = 175. Fractions are cut off, not rounded.
	inline BYTE BlendByte(BYTE A, BYTE B, FLOAT T) { return (BYTE)(DWORD)FloatToIntTruncate((FLOAT)A + (FLOAT)((INT)B - (INT)A) * T); }
	inline FColor Blend(const FColor& A, const FColor& B, FLOAT T)
	{
		return FColor(BlendByte(A.R, B.R, T), BlendByte(A.G, B.G, T), BlendByte(A.B, B.B, T), BlendByte(A.A, B.A, T));
	}

	// The particle's place on a curve run Repeats + 1 times over its life.
	FLOAT CurvePosition(const FParticle& P, FLOAT Repeats)
	{
		// A particle with zero lifetime sits at the start of the curve, which avoids a division by
		// zero.
		FLOAT Life = P.MaxLifetime != 0.f ? P.Time / P.MaxLifetime : 0.f;
		Life = Life < 0.f ? 0.f : (Life > 1.f ? 1.f : Life);
		// With Repeats 1, a particle at 0.75 of its life gives 0.75 * 2 = 1.5, so it is halfway
		// through its second run.
		return Fractional(Life * (Repeats + 1.f));
	}

	// The curve's value at X: the first key not below X, blended from the
	// key before it (or from the identity at time 0). False without such a
	// key.
	template<class TKey, class TValue> bool LookUp(const TArray<TKey>& Keys, FLOAT X, TValue& Out)
	{
		// The scan relies on ascending key times. With keys (0.2, value 1) and (0.6, value 3), X =
		// 0.4 stops at the second key, T is 0.5 and the result is 2.
		for (INT i = 0; i < Keys.Num; i++)
		{
			if (Keys[i].RelativeTime < X)
				continue;
			FLOAT PreviousTime = 0.f;
			TValue Previous;
			Identity(Previous);
			if (i > 0)
			{
				PreviousTime = Keys[i - 1].RelativeTime;
				Previous = KeyValue(Keys[i - 1]);
			}
			// The divisor cannot be zero with sorted keys: the previous time is below X and this
			// key's time is not. A first key at time 0 is the exception, so it yields its own
			// value directly.
			const FLOAT T = Keys[i].RelativeTime == 0.f ? 1.f : (X - PreviousTime) / (Keys[i].RelativeTime - PreviousTime);
			Out = Blend(Previous, KeyValue(Keys[i]), T);
			return true;
		}
		// Out is left untouched past the last key, so the caller decides what then holds.
		return false;
	}

	// V turned right-handedly about the unit Axis by Units rotator units
	// (Rodrigues' formula).
	FVector Revolve(const FVector& V, const FVector& Axis, INT Units)
	{
		// 65536 units make a full turn, so 16384 units become a quarter turn, about 1.5708
		// radians.
		const FLOAT Angle = (FLOAT)Units * (6.28318531f / 65536.f);
		const FLOAT C = cosf(Angle);
		const FLOAT S = sinf(Angle);
		return V * C + (Axis ^ V) * S + Axis * ((Axis | V) * (1.f - C));
	}

	inline INT ClampByte(FLOAT V)
	{
		const INT I = FloatToIntTruncate(V);
		return I < 0 ? 0 : (I > 255 ? 255 : I);
	}

	// The sign of a plane's side.
	inline INT Side(const FPlane& Plane, const FVector& P)
	{
		// A point exactly on the plane gives 0, which differs from both sides. A move that ends on
		// the plane therefore already counts as a crossing.
		const FLOAT D = Plane.X * P.X + Plane.Y * P.Y + Plane.Z * P.Z - Plane.W;
		return D > 0.f ? 1 : (D < 0.f ? -1 : 0);
	}
}

// Spawns first, then walks the slots once, and returns the active slots less the dead ones met on
// the way. With 10 active slots and 3 dead, the result is 7.
INT UParticleEmitter::UpdateParticles(FLOAT DeltaTime)
{
	// The box is rebuilt from nothing at each update and grows by the location of each particle
	// that reaches the end of its step. Without an owner it stays empty.
	BoundingBox = FBox();
	if (!Owner)
		return 0;
	// A negative index means no linked emitter and is kept. One past the end is pulled back to the
	// last emitter: 5 with three emitters becomes 2.
	const INT Last = Owner->Emitters.Num - 1;
	for (INT* Index : {&LocationSourceEmitter, &VelocitySourceEmitter, &CollisionSpawnEmitter})
		if (*Index >= 0)
			*Index = *Index > Last ? Last : *Index;

	// The skeletal vertex pairs of this update.
	INT FollowPairs = 0;
	// FollowPairs stays 0 when any of these conditions fails, and that switches off the vertex
	// following in the motion step. Each followed vertex takes two entries in SkeletalVertices,
	// hence the halving.
	if (SkeletalActor && SkeletalMode && !(SkeletalActor->ActorFlags2 & AActor::bHidden) && SkeletalActor->HasSkeletalMesh())
		if (UObject* Instance = MeshLink->GetInstance(SkeletalActor->GetMeshObject(), SkeletalActor))
			if (MeshLink->GetSkeletonSegments(Instance, SkeletalVertices))
				FollowPairs = SkeletalVertices.Num / 2;

	// The rate.
	FLOAT Rate;
	// Until every slot has been in use, the automatic rate is the slot count over the mean
	// lifetime: 100 slots with lifetimes of 2 to 4 seconds give 100 / 3, about 33 a second.
	if (ActiveParticles < MaxActiveParticles)
		Rate = (EmitterState & bAutoInitialRate) ? (FLOAT)MaxActiveParticles / ((LifetimeRange.Max + LifetimeRange.Min) * 0.5f) : InitialSpawnRate;
	else
		Rate = SpawnRate;
	if (PendingTriggerSpawns)
		Rate += TriggerSpawnRate;
	// What SpawnParticles returns is handed back to it at the next spawning update, so
	// SpawnLeftover must not be reset in between.
	if (Rate > 0.f && !bSpawningStopped)
		SpawnLeftover = SpawnParticles(SpawnLeftover, Rate, DeltaTime);

	// The immediate spawns.
	if (!bSpawningStopped)
	{
		// A negative request counts as none, and one above the slot count is cut down. The request
		// is then cleared, so the excess is dropped; while spawning is stopped it stays pending.
		INT Count = PendingSpawns > 0 ? PendingSpawns : 0;
		Count = Count > MaxActiveParticles ? MaxActiveParticles : Count;
		for (INT k = 0; k < Count; k++)
			SpawnNext(0, 0, FVector(0.f, 0.f, 0.f), 0.f);
		PendingSpawns = 0;
	}

	// Taken after the spawns, so slots they brought into use are visited in this same update.
	INT Visit = MaxActiveParticles < ActiveParticles ? MaxActiveParticles : ActiveParticles;
	Visit = Visit > Particles.Num ? Particles.Num : Visit;
	INT Dead = 0;
	bool bAnyAlive = false;
	for (INT i = 0; i < Visit; i++)
	{
		FParticle* P = &Particles[i];
		if (!(P->Flags & FParticle::PF_Alive))
		{
			Dead++;
			continue;
		}
		// A resting particle is skipped by motion and collision, except in CoordinateSystem 1,
		// where the rest flag does not hold it still.
		bool bMoves = !((P->Flags & FParticle::PF_AtRest) && CoordinateSystem != 1);
		if (P->Flags & FParticle::PF_JustSpawned)
		{
			P->Flags &= ~FParticle::PF_JustSpawned;
			bMoves = false;
		}
		else
			P->Time += DeltaTime;

		bool bCollided = false;
		bool bSpawnAtHit = false;
		FVector HitPoint(0.f, 0.f, 0.f);
		FVector HitNormal(0.f, 0.f, 0.f);
		if (P->Time > P->MaxLifetime)
		{
			if (!(EmitterFlags & bRecycleParticles))
			{
				P->Flags &= ~FParticle::PF_Alive;
				Dead++;
				continue;
			}
			// The overshoot carries into the new life: lifetime 2 and age 2.3 with a pick of 0
			// start the next particle at 0.3. fmodf keeps that age within the old lifetime, and
			// the zero test keeps its divisor nonzero. It must be computed before SpawnParticle
			// reuses the slot.
			const FLOAT Start = P->MaxLifetime == 0.f ? 0.f : fmodf(StartAgeRange.Pick() + (P->Time - P->MaxLifetime), P->MaxLifetime);
			SpawnParticle(i, 0, 0, FVector(0.f, 0.f, 0.f), Start);
		}
		else if (bMoves)
		{
			P->Velocity += Acceleration * DeltaTime;
			// The old place is saved before the move because both collision tests work on the path
			// from OldLocation to Location. VelocityScale bends only this step and is not stored
			// in Velocity.
			P->OldLocation = P->Location;
			P->Location += (P->Velocity * P->VelocityScale) * DeltaTime;
			if (FollowPairs && SkeletalMode == 2 && P->SkeletalVertex >= 0 && P->SkeletalVertex < FollowPairs)
			{
				// Only the vertex's movement since the last step is added, so the particle keeps
				// its own drift. A vertex going from 8 to 10 shifts the particle by 2.
				const FVector V = SkeletalVertices[P->SkeletalVertex * 2] * SkeletalScale;
				P->Location += V - P->SkeletalOffset;
				P->SkeletalOffset = V;
			}
			if (EmitterFlags & bRevolve)
			{
				// The offset from the centre is turned about X, then Y, then Z, each on the result
				// of the one before, so the order matters. A rate of 0.25 turns a second over 0.1
				// s gives 1638 units after truncation.
				FVector D = P->Location - P->RevolutionCenter;
				D = Revolve(D, FVector(1.f, 0.f, 0.f), FloatToIntTruncate(P->RevolutionRate.X * P->RevolutionScale.X * DeltaTime * 65535.f));
				D = Revolve(D, FVector(0.f, 1.f, 0.f), FloatToIntTruncate(P->RevolutionRate.Y * P->RevolutionScale.Y * DeltaTime * 65535.f));
				D = Revolve(D, FVector(0.f, 0.f, 1.f), FloatToIntTruncate(P->RevolutionRate.Z * P->RevolutionScale.Z * DeltaTime * 65535.f));
				P->Location = P->RevolutionCenter + D;
			}
		}

		// Collision.
		if (bMoves && CoordinateSystem != 1)
		{
			if ((EmitterFlags & bCollideWorld) && Owner->OwningLevel)
			{
				// The trace reaches beyond the particle in its direction of travel, in proportion
				// to its size. The same Probe is taken off the hit location, which gives the
				// particle's centre at contact.
				const FVector Probe = ParticleUnit(P->Location - P->OldLocation) * ActiveCollisionExtent * P->Size;
				FCheckResult Hit;
				// A zero result means that something was hit.
				if (!Owner->OwningLevel->LineCheckFirstHit(Hit, Owner, P->Location + Probe, P->OldLocation, ParticleTraceFlags, FVector(0.f, 0.f, 0.f)))
				{
					bCollided = true;
					HitPoint = Hit.Location - Probe;
					HitNormal = Hit.Normal;
				}
			}
			// Planes are tried only when the world was not hit, and the first one in list order
			// whose side changed ends the search.
			if ((EmitterFlags & bUseCollisionPlanes) && !bCollided)
				for (INT k = 0; k < CollisionPlanes.Num; k++)
				{
					const FPlane& Plane = CollisionPlanes[k];
					if (Side(Plane, P->Location) == Side(Plane, P->OldLocation))
						continue;
					const FVector Normal(Plane.X, Plane.Y, Plane.Z);
					const FVector Move = P->Location - P->OldLocation;
					const FLOAT Along = Move | Normal;
					// T is the fraction of the move at which the plane is met. For the plane Z = 0
					// and a move from Z 4 to Z -1, T = -4 / -5 = 0.8.
					const FLOAT T = Along != 0.f ? (Plane.W - (P->OldLocation | Normal)) / Along : 0.f;
					HitPoint = P->OldLocation + Move * T;
					HitNormal = Normal;
					bCollided = true;
					break;
				}
		}
		if (bCollided)
		{
			PlayCollisionSound(*P, HitPoint);
			bool bEnded = false;
			if (EmitterFlags & bLimitCollisions)
			{
				// The limit is picked anew at each hit. With a pick of 3 the third hit ends the
				// particle, as HitCount is then 2. Without recycling the slot dies at once and
				// this hit spawns nothing in the other emitter.
				const INT Limit = FloatToIntTruncate(floorf(MaxCollisionsRange.Pick()));
				if ((INT)((DWORD)P->HitCount + 1u) >= Limit)
				{
					if (!(EmitterFlags & bRecycleParticles))
					{
						P->Flags &= ~FParticle::PF_Alive;
						Dead++;
						continue;
					}
					SpawnParticle(i, 0, 0, FVector(0.f, 0.f, 0.f), DeltaTime * 0.5f);
					bEnded = true;
				}
			}
			if (!bEnded)
			{
				// Half of this frame's acceleration is taken back before the bounce, as if the hit
				// came midway through the frame.
				P->Velocity -= Acceleration * DeltaTime * 0.5f;
				// Mirrors the velocity about the surface, which needs a unit normal: (3, 0, -4) on
				// a floor facing up becomes (3, 0, 4).
				P->Velocity = P->Velocity - HitNormal * (2.f * (P->Velocity | HitNormal));
				P->Velocity = P->Velocity * CollisionDampingRange.Pick();
				if (EmitterFlags & bDampSpinOnCollision)
					P->SpinRate = P->SpinRate * SpinDampingRange.Pick();
				// The small lift keeps the next probe from starting on the surface just hit.
				P->Location = HitPoint + HitNormal * 0.01f;
				P->OldLocation = P->Location;
				P->HitCount = (INT)((DWORD)P->HitCount + 1u);
			}
			bSpawnAtHit = true;
		}
		if (bSpawnAtHit && CollisionSpawnEmitter >= 0 && DeltaTime != 0.f)
		{
			UParticleEmitter* Target = GetOwnerEmitter(CollisionSpawnEmitter);
			if (Target && (Target->EmitterState & ES_Initialized) && Target->Owner)
			{
				// More spawns than the target has slots only overwrite
				// the ones just made.
				INT Count = CollisionSpawnCount < Target->MaxActiveParticles ? CollisionSpawnCount : Target->MaxActiveParticles;
				for (INT k = 0; k < Count; k++)
				{
					// The target's slots are used as a ring. With 10 slots, slot 9 raises
					// ActiveParticles to 10 and the next index wraps to 0. Slot is kept because
					// SpawnParticle and GetParticle must name the same one.
					const INT Slot = Target->ParticleIndex;
					Target->SpawnParticle(Slot, 0, SPAWN_NoGlobalOffset | SPAWN_NoOwnerLocation, HitPoint + HitNormal * 0.01f, DeltaTime);
					if (EmitterFlags & bCollisionSpawnVelocity)
						if (FParticle* Spawned = Target->GetParticle(Slot))
							Spawned->Velocity += HitNormal * CollisionSpawnVelocityRange.Pick();
					Target->ActiveParticles = Slot + 1 > Target->ActiveParticles ? Slot + 1 : Target->ActiveParticles;
					Target->ParticleIndex = (Slot + 1) % Target->MaxActiveParticles;
				}
			}
		}
		// The spawns above may have gone into this same emitter, so the pointer is fetched again.
		P = &Particles[i];

		// Size, velocity and revolution curves.
		FLOAT SizeScale = 1.f;
		// By age, the size halves at 1 second and is a quarter at 3 seconds, whatever the
		// lifetime.
		if (EmitterFlags & bUseSizeCurve)
		{
			if (EmitterFlags & bSizeByAge)
				SizeScale = 1.f / (P->Time + 1.f);
			else if (P->MaxLifetime != 0.f && !LookUp(SizeCurve, CurvePosition(*P, SizeCurveRepeats), SizeScale))
				SizeScale = 1.f;
		}
		P->Size = P->StartSize * SizeScale;
		// When the lookup finds no key, VelocityScale keeps its last value; the revolution curve
		// below behaves the same way.
		if ((EmitterState & bUseVelocityCurve) && P->MaxLifetime != 0.f)
			LookUp(VelocityCurve, CurvePosition(*P, VelocityCurveRepeats), P->VelocityScale);
		if ((EmitterFlags & bUseRevolutionCurve) && P->MaxLifetime != 0.f)
			LookUp(RevolutionCurve, CurvePosition(*P, RevolutionCurveRepeats), P->RevolutionScale);

		// Colour, multiplied; the products keep their low eight bits.
		INT B = 255, G = 255, R = 255, A = 255;
		FColor Curve;
		if ((EmitterFlags & bUseColorCurve) && P->MaxLifetime != 0.f && LookUp(ColorCurve, CurvePosition(*P, ColorCurveRepeats), Curve))
		{
			B = Curve.B;
			G = Curve.G;
			R = Curve.R;
			if (DrawStyle == 1)
				A = Curve.A;
		}
		// A multiplier above 1 can wrap: 255 * 1.5 = 382 leaves 126.
		B = FloatToIntTruncate((FLOAT)B * P->ColorMultiplier.Z) & 0xff;
		G = FloatToIntTruncate((FLOAT)G * P->ColorMultiplier.Y) & 0xff;
		R = FloatToIntTruncate((FLOAT)R * P->ColorMultiplier.X) & 0xff;

		// Fades.
		const bool bFadingOut = (EmitterFlags & bFadeOut) && P->Time > FadeOutStart;
		if ((bFadingOut && FadeOutStart != P->MaxLifetime) || ((EmitterFlags & bFadeIn) && P->Time < FadeInEnd && FadeInEnd != 0.f))
		{
			// t is the amount to take away on a 0 to 255 scale. Fading out from 3 s in a life of 4
			// s, age 3.5 gives 127.5; fading in until 2 s, age 0.5 gives 191.25. Fading out wins
			// when both apply.
			const FLOAT t = bFadingOut ? (P->Time - FadeOutStart) / (P->MaxLifetime - FadeOutStart) * 255.f : (FadeInEnd - P->Time) / FadeInEnd * 255.f;
			const FPlane& F = bFadingOut ? FadeOutFactor : FadeInFactor;
			if (DrawStyle == 2)
			{
				// In this style the fade replaces the curve colour with a fixed grey and works
				// through alpha alone.
				B = G = R = 127;
				A = (255 - FloatToIntTruncate(t * F.W)) & 0xff;
			}
			else if (DrawStyle == 1)
				A = ClampByte((FLOAT)A - t * F.W);
			else
			{
				B = ClampByte((FLOAT)B - t * F.X);
				G = ClampByte((FLOAT)G - t * F.Y);
				R = ClampByte((FLOAT)R - t * F.Z);
				A = ClampByte((FLOAT)A - t * F.W);
			}
		}
		// Styles 1, 2 and 4 carry opacity in alpha, style 0 ignores it, and the others darken the
		// colour instead.
		if (Opacity < 1.f && DrawStyle != 0)
		{
			if (DrawStyle == 1 || DrawStyle == 2 || DrawStyle == 4)
				A = FloatToIntTruncate((FLOAT)A * Opacity) & 0xff;
			else
			{
				B = FloatToIntTruncate((FLOAT)B * Opacity) & 0xff;
				G = FloatToIntTruncate((FLOAT)G * Opacity) & 0xff;
				R = FloatToIntTruncate((FLOAT)R * Opacity) & 0xff;
			}
		}
		P->Color = FColor((BYTE)R, (BYTE)G, (BYTE)B, (BYTE)A);

		BoundingBox += P->Location;
		FLOAT* V[3] = {&P->Velocity.X, &P->Velocity.Y, &P->Velocity.Z};
		const FLOAT Limits[3] = {MaxVelocity.X, MaxVelocity.Y, MaxVelocity.Z};
		// A zero limit leaves that axis free.
		for (INT k = 0; k < 3; k++)
			if (Limits[k] != 0.f)
				*V[k] = *V[k] < -Limits[k] ? -Limits[k] : (*V[k] > Limits[k] ? Limits[k] : *V[k]);
		// The loss is a share per second: a pick of 0.5 over 0.1 s takes 5 percent.
		P->Velocity -= (P->Velocity * VelocityLossRange.Pick()) * DeltaTime;
		// Rest is decided only in a frame with a collision, on the velocity after bounce, damping
		// and loss. Speeds are compared squared, and PushParticles can clear the flag again.
		if (bCollided && RestSpeedSquared > P->Velocity.SizeSquared())
			P->Flags |= FParticle::PF_AtRest;
		// The alive flag is read from the array after this call, so a particle that the call ends
		// does not count as alive.
		UpdateParticle(i, DeltaTime);
		if (Particles[i].Flags & FParticle::PF_Alive)
			bAnyAlive = true;
	}

	// Never below 1, the size a curve starts from before its first key.
	MaxSizeScale = 1.f;
	if ((EmitterFlags & bUseSizeCurve) && !(EmitterFlags & bSizeByAge))
		for (INT k = 0; k < SizeCurve.Num; k++)
			MaxSizeScale = SizeCurve[k].RelativeSize > MaxSizeScale ? SizeCurve[k].RelativeSize : MaxSizeScale;

	// An emitter without live particles still does not count as all dead while its rate is nonzero
	// or it recycles.
	if (bAnyAlive || Rate != 0.f || (EmitterFlags & bRecycleParticles))
		EmitterState &= ~ES_AllDead;
	else
		EmitterState |= ES_AllDead;
	return ActiveParticles - Dead;
}

// Adds velocity to live particles within 100 units of a moving actor. The change shows in their
// location at the next UpdateParticles.
void UParticleEmitter::PushParticles(AActor* Pusher, FLOAT DeltaTime)
{
	if (!Pusher || ActiveParticles <= 0)
		return;
	const INT Visit = ActiveParticles < Particles.Num ? ActiveParticles : Particles.Num;
	for (INT i = 0; i < Visit; i++)
	{
		FParticle& P = Particles[i];
		// PushScale serves only as a switch here; its size does not affect the push.
		if (!(P.Flags & FParticle::PF_Alive) || P.PushScale == 0.f)
			continue;
		const FLOAT Distance2 = (Pusher->Location - P.Location).SizeSquared();
		if (!(Distance2 < 10000.f))
			continue;
		FVector N = ParticleUnit(P.Location - Pusher->Location);
		// N is turned to follow the pusher's travel, so particles behind a moving actor are drawn
		// after it.
		N = N * ((Pusher->Velocity | N) <= 0.f ? -1.f : 1.f);
		// Only the speed the particle lacks along N counts; one already as fast as the pusher is
		// left alone.
		FLOAT W = sqrtf(Pusher->Velocity.SizeSquared()) - (N | P.Velocity);
		if (!(W > 0.f))
			continue;
		W = DeltaTime * W * 2.5f;
		if (!(W > 0.f))
			continue;
		// The push grows with distance, from 0 at the pusher to full at 100 units. At 50 units,
		// with W 400 before scaling and a 0.02 s frame, it adds 20 * 0.25 = 5.
		P.Velocity += N * (Distance2 * W * 0.0001f);
		// Without this a resting particle would keep its new velocity but never move.
		P.Flags &= ~FParticle::PF_AtRest;
	}
}
