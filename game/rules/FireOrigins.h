#pragma once
#include "core/math/Coords.h"
#include "core/math/Rotator.h"
#include "core/math/Vector.h"
#include "core/containers/Name.h"

class AActor;
class AjexWeaponAttachment;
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

// The frame of Actor's mesh tag TagName (its skeletal mesh's instance), of
// bone 0 for another mesh with an instance, else the unit frame.
FCoords GetActorTagCoords(AActor* Actor, FName TagName);
// The frame of Actor's bone BoneName; the unit frame without a skeletal
// mesh or such a bone. FindActorBoneCoords answers whether there was one,
// leaving Out as it was when not.
FCoords GetActorBoneCoords(AActor* Actor, FName BoneName);
bool FindActorBoneCoords(AActor* Actor, FName BoneName, FCoords& Out);
// The weapon's tag frame; its origin at the first-person view's place (the
// third-person actor's field-of-view location) while its holder is seen in
// first person by a local player.
FCoords GetWeaponTagCoords(AActor* Weapon, FName TagName);

// The fire-origin rules, by the attachment's FireOriginRule: 0 the muzzle
// tag (the first-person tag in first person, the holder's tag, or the
// holder's offsets when it draws as DrawType 8), 1 the bone with the fire
// rotation's offsets (rule 2 while the attachment's bFireOriginByWeaponAxes
// is set), 2 the weapon's location with its axes' offsets, 3 the weapon's
// tag. The zero vector without the holder or its weapon; a rule out of
// the table gives the zero vector too.
FVector GetFireOrigin(AjexWeaponAttachment* Attachment);
