#pragma once
#include "core/math/Coords.h"
#include "core/math/Rotator.h"
#include "core/math/Vector.h"

class AActor;

// Small frame queries the player controller and the weapons share.
// Location of Actor plus Offset turned from the actor's own frame into
// the world by its Rotation.
FVector GetActorOffsetPoint(const AActor* Actor, const FVector& Offset);
// The three axes of the frame of Rotation (as the script's axes query
// gives them).
void GetRotatorAxes(const FRotator& Rotation, FVector& X, FVector& Y, FVector& Z);
