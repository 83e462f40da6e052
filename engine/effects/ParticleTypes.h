#pragma once
#include "core/base/Random.h"
#include "core/math/Color.h"
#include "core/math/Geometry.h"
#include "core/math/Vector.h"

class USound;

// The value types of the particle system. Their layouts are those of the
// script structs of the same names without the "F" ("Range", "Particle",
// ...), which packages store and the member lists check.

// A random pick is Max + (Min - Max) * r, r uniform in [0, 1)
// (RandomFloat). Three in a row form a range vector, picked X, Y, Z in that
// order with one number each.
struct FRange
{
	FLOAT Min = 0.f;
	FLOAT Max = 0.f;

	FLOAT Pick() const { return Max + (Min - Max) * RandomFloat(); }
};

struct FRangeVector
{
	FRange X, Y, Z;

	FVector Pick() const
	{
		const FLOAT PX = X.Pick();
		const FLOAT PY = Y.Pick();
		const FLOAT PZ = Z.Pick();
		return FVector(PX, PY, PZ);
	}
};

// The keys of the emitter's curves, sorted by RelativeTime (0 to 1 of a
// particle's life before the repeats).
struct FParticleColorKey
{
	FLOAT RelativeTime = 0.f;
	FColor Color;
};

struct FParticleSizeKey
{
	FLOAT RelativeTime = 0.f;
	FLOAT RelativeSize = 0.f;
};

struct FParticleVectorKey
{
	FLOAT RelativeTime = 0.f;
	// Kept in packages; nothing reads them.
	FLOAT Unused[3] = {0.f, 0.f, 0.f};
	FVector Value;
};

// One entry of an emitter's sound list.
struct FParticleSound
{
	USound* Sound = nullptr;
	// Nonzero Radius0: the four sound radii the owner takes, and the sound
	// plays without a chance test.
	FLOAT Radius0 = 0.f, Radius1 = 0.f, Radius2 = 0.f, Radius3 = 0.f;
	FRange RadiusRange;
	FRange PitchRange;
	INT Unused = 0;
	FRange VolumeRange;
	FRange ChanceRange;
};

// The particle record of every emitter kind.
struct FParticle
{
	// World space, or owner-local when the emitter's CoordinateSystem is 1.
	FVector Location;
	// Where the last move started: the start of the collision probe.
	FVector OldLocation;
	FVector Velocity;
	FVector StartSize;
	// Rotator units (65536 a turn): spin per second, and the first angle.
	FVector SpinRate;
	FVector StartSpin;
	// StartSize times the size curve's value.
	FVector Size;
	FVector StartLocation;
	// Red, green and blue multipliers in X, Y and Z.
	FVector ColorMultiplier;
	FColor Color;
	// Age and lifetime in seconds.
	FLOAT Time = 0.f;
	FLOAT MaxLifetime = 0.f;
	DWORD Flags = 0;
	// Texture cell of cell-animated drawing; -1 without cells.
	INT Cell = 0;
	INT KindWords[3] = {0, 0, 0};
	FVector RevolutionCenter;
	// Turns per second about X, Y and Z.
	FVector RevolutionRate;
	FVector RevolutionScale;
	FVector VelocityScale;
	// The scaled position of the skeletal vertex followed, as of the last
	// step.
	FVector SkeletalOffset;
	INT HitCount = 0;
	INT SkeletalVertex = 0;
	// 1 / the pick of PushResistanceRange (0 when that was 0): nonzero lets
	// moving actors push the particle.
	FLOAT PushScale = 0.f;
	INT Unused = 0;

	// Flags.
	static constexpr DWORD PF_Alive = 1;
	static constexpr DWORD PF_AtRest = 2;
	// Spawned in this frame: the next update neither ages nor moves it.
	static constexpr DWORD PF_JustSpawned = 4;
};
