#pragma once
#include "core/math/Geometry.h"
#include "core/math/Rotator.h"
#include "core/math/Vector.h"
#include "engine/level/CheckResult.h"

class AActor;
class ULevel;
class FMemStack;

// The level's collision hash of actors: it files every actor that collides
// with actors and answers the actor queries of the level's checks. Results
// are chains of hit records taken from the caller's memory stack, the last
// one found first unless an operation says otherwise; the hash never frees
// them (the caller releases its mark).
class FCollisionHash
{
public:
	virtual ~FCollisionHash() {}
	// Called once a frame by the level.
	virtual void Tick() = 0;
	// Files the actor, or files it again where it is now.
	virtual void AddActor(AActor* Actor) = 0;
	virtual void RemoveActor(AActor* Actor) = 0;
	// The actors a line (zero Extent) or a box of half-size Extent swept from
	// Start to End hits.
	virtual FCheckResult* LineCheckActors(FMemStack& Mem, const FVector& End, const FVector& Start, const FVector& Extent,
		DWORD TraceFlags, DWORD ExtraNodeFlags, AActor* SourceActor) = 0;
	// The actors that a box of half-size Extent at Location overlaps;
	// bSingleResult stops at the first in each node.
	virtual FCheckResult* PointCheckActors(FMemStack& Mem, const FVector& Location, const FVector& Extent, DWORD TraceFlags,
		DWORD ExtraNodeFlags, UBOOL bSingleResult) = 0;
	// The actors whose filed box centre lies within Radius of Location.
	virtual FCheckResult* ActorsInRadius(FMemStack& Mem, const FVector& Location, DWORD ExtraNodeFlags, FLOAT Radius) = 0;
	// The actors that Actor placed at Location and Rotation would overlap.
	virtual FCheckResult* EncroachedActors(FMemStack& Mem, AActor* Actor, const FVector& Location, const FRotator& Rotation,
		DWORD TraceFlags, DWORD ExtraNodeFlags) = 0;
	// The actors whose filed box overlaps Box, IgnoreActor left out.
	virtual FCheckResult* ActorsInBox(FMemStack& Mem, AActor* IgnoreActor, const FBox& Box) = 0;
	// Consistency walks: they change nothing.
	virtual void VerifyActorReleased(AActor* Actor) = 0;
	// Whether every actor a node lists names that node back.
	virtual bool VerifyTree() = 0;
	// Whether every node a colliding actor of the level names lists it.
	virtual bool VerifyActorPlacement(ULevel* Level) = 0;
};

// The memory stack that the level's own checks take their hit chains from
// (the core's main stack, made at start-up), under a mark each.
FMemStack& GetScratchMem();

// Makes a level's collision hash in the engine heap (deleted with
// EngineDelete); the collision octree's maker unless a test puts its own.
// With none, levels have no hash and skip the calls.
typedef FCollisionHash* (*FCollisionHashFactory)();
extern FCollisionHashFactory CollisionHashFactory;
