// The mounted guns' classes and member lists, and the MG42's mount.
#include "game/weapons/MountedGuns.h"
#include "engine/actor/ConstructAdditions.h"

IMPLEMENT_CLASS_ADDING(AWeapDEMG42_, "jexInventory", "WeapDEMG42_", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapDEFlakvierling, "jexInventory", "WeapDEFlakvierling", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapDEMortar, "jexInventory", "WeapDEMortar", CF_Config)
IMPLEMENT_CLASS_ADDING(AWeapUSUsableMachineGun, "jexInventory", "WeapUSUsableMachineGun", CF_Config)
IMPLEMENT_CLASS(AMG42Factory, "jexInventory", "MG42Factory", CF_Config)

#define NATIVE_MEMBER_CLASS AWeapDEMG42_
#define NATIVE_MEMBER_NAME "WeapDEMG42_"
#define NATIVE_MEMBER_FILE "game/weapons/MountedMG42Members.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AWeapDEFlakvierling
#define NATIVE_MEMBER_NAME "WeapDEFlakvierling"
#define NATIVE_MEMBER_FILE "game/weapons/FlakvierlingMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AWeapDEMortar
#define NATIVE_MEMBER_NAME "WeapDEMortar"
#define NATIVE_MEMBER_FILE "game/weapons/MortarMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AWeapUSUsableMachineGun
#define NATIVE_MEMBER_NAME "WeapUSUsableMachineGun"
#define NATIVE_MEMBER_FILE "game/weapons/UsableMachineGunMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AMG42Factory
#define NATIVE_MEMBER_NAME "MG42Factory"
#define NATIVE_MEMBER_FILE "game/weapons/MG42MountMembers.inc"
#include "core/object/NativeMemberRows.inc"
