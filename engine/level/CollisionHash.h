#pragma once
#include "core/containers/Array.h"
#include "core/math/Rotator.h"
#include "core/math/Vector.h"

class AActor;

// The level's collision hash as the actor code reaches it. The hash
// itself comes later; until then every operation does nothing, and a level
// without a hash skips the calls altogether.
class FCollisionHash
{
public:
	virtual ~FCollisionHash() = default;
	virtual void AddActor(AActor* Actor) { (void)Actor; }
	virtual void RemoveActor(AActor* Actor) { (void)Actor; }
	// Appends to Out every actor that overlaps Actor placed at Location and
	// Rotation, among those that TraceFlags let through.
	virtual void EncroachedActors(AActor* Actor, const FVector& Location, const FRotator& Rotation, DWORD TraceFlags,
		TArray<AActor*>& Out)
	{
		(void)Actor;
		(void)Location;
		(void)Rotation;
		(void)TraceFlags;
		(void)Out;
	}
};

// Makes a level's collision hash in the engine heap (deleted with
// EngineDelete). Null until the hash is linked in; levels then have none.
typedef FCollisionHash* (*FCollisionHashFactory)();
extern FCollisionHashFactory CollisionHashFactory;
