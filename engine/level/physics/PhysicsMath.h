#pragma once
// Small guards the physics routines of this folder share.
#include "core/math/Vector.h"
#include "engine/actor/Actor.h"

#include <cmath>

struct FCheckResult;

// Whether a rotation rate turns at all: a whole turn per second on an
// axis counts as none.
inline bool HasRotationRate(const FRotator& Rate) { return ((Rate.Pitch | Rate.Yaw | Rate.Roll) & 0xFFFF) != 0; }

inline bool IsFiniteVector(const FVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); }

// A velocity that is no longer a number stops the actor: it never reaches
// a move.
inline void RefuseNonFiniteVelocity(AActor& Actor)
{
	if (!IsFiniteVector(Actor.Velocity))
		Actor.Velocity = FVector(0.f, 0.f, 0.f);
}

// Displacement over Time (times the reciprocal of Time), or Fallback when
// Time is no time or the quotient is not finite.
inline FVector DisplacementOverTime(const FVector& Displacement, FLOAT Time, const FVector& Fallback)
{
	if (!(Time > 0.f))
		return Fallback;
	const FVector Result = Displacement * (1.f / Time);
	return IsFiniteVector(Result) ? Result : Fallback;
}

// A plain move of the actor by Delta keeping its rotation, into a fresh hit
// record.
void MoveWithFreshRecord(AActor& Actor, const FVector& Delta, FCheckResult& Hit);
