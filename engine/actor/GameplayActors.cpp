/*
 * Registers six gameplay actor classes in the "Engine" package and defines the member list of
 * each. Where a class has a member file, the header and the shared row file both read it, which
 * keeps fields and rows in step.
 */
#include "engine/actor/GameplayActors.h"

IMPLEMENT_CLASS(ACarriedObject, "Engine", "CarriedObject", CF_NativeReplication)
IMPLEMENT_CLASS(ADamageType, "Engine", "DamageType", 0)
IMPLEMENT_CLASS(AjexCharacterSpawner, "Engine", "jexCharacterSpawner", 0)
IMPLEMENT_CLASS(AIDifficultyManager, "Engine", "IDifficultyManager", 0)
IMPLEMENT_CLASS(AProjectile, "Engine", "Projectile", 0)
IMPLEMENT_CLASS(ASVehicleFactory, "Engine", "SVehicleFactory", 0)

#define NATIVE_MEMBER_CLASS ACarriedObject
#define NATIVE_MEMBER_NAME "CarriedObject"
#define NATIVE_MEMBER_FILE "engine/actor/CarriedObjectMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS ADamageType
#define NATIVE_MEMBER_NAME "DamageType"
#define NATIVE_MEMBER_FILE "engine/actor/DamageTypeMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AjexCharacterSpawner
#define NATIVE_MEMBER_NAME "jexCharacterSpawner"
#define NATIVE_MEMBER_FILE "engine/actor/CharacterSpawnerMembers.inc"
#include "core/object/NativeMemberRows.inc"

static_assert(sizeof(AIDifficultyManager) == sizeof(AActor), "the difficulty manager adds no members");
// Written by hand with no rows. A field added to the class stops the build at the size check
// above.
const FNativeMemberList AIDifficultyManager::MemberList = {"IDifficultyManager", (INT)sizeof(AIDifficultyManager), nullptr, 0};

// These three macros are the row file's input and must be set before it is included.
#define NATIVE_MEMBER_CLASS AProjectile
#define NATIVE_MEMBER_NAME "Projectile"
#define NATIVE_MEMBER_FILE "engine/actor/ProjectileMembers.inc"
#include "core/object/NativeMemberRows.inc"
NATIVE_EMPTY_MEMBER_LIST(ASVehicleFactory, "SVehicleFactory")
