#pragma once
#include "core/math/Coords.h"
#include "core/math/Rotator.h"
#include "core/math/Vector.h"

class AActor;
class AInventory;
class UClass;

// Small frame queries the player controller and the weapons share.
// Location of Actor plus Offset turned from the actor's own frame into
// the world by its Rotation.
FVector GetActorOffsetPoint(const AActor* Actor, const FVector& Offset);
// The three axes of the frame of Rotation (as the script's axes query
// gives them).
void GetRotatorAxes(const FRotator& Rotation, FVector& X, FVector& Y, FVector& Z);

// Whether EmitterActor (an emitter) has a particle emitter that is not
// disabled, the first found answering; false for any other actor.
bool HasActiveEmitter(AActor* EmitterActor);
// The first item of Actor's inventory chain whose class is exactly Class
// (no subclass); none after MaxInventoryChain items, so that a chain that
// loops ends.
constexpr int MaxInventoryChain = 1001;
AInventory* FindInventoryOfClass(AActor* Actor, UClass* Class);
