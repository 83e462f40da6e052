/*
 * Registers the inventory, weapon, attachment and fire mode classes and defines their member
 * lists, from member files or as empty lists. Ammunition is registered with the adding macro and
 * supplies AddConstructed, which sets its kind bit in ActorFlags1 and leaves the other bits alone.
 * The weapon attachment also names an event file for the shared row file to read.
 */
#include "engine/actor/InventoryActors.h"
#include "engine/actor/ConstructAdditions.h"

// AWeaponFire is the one class here without the native replication flag.
IMPLEMENT_CLASS(AInventory, "Engine", "Inventory", CF_NativeReplication)
IMPLEMENT_CLASS_ADDING(AAmmunition, "Engine", "Ammunition", CF_NativeReplication)
IMPLEMENT_CLASS(APowerups, "Engine", "Powerups", CF_NativeReplication)
IMPLEMENT_CLASS(AWeapon, "Engine", "Weapon", CF_NativeReplication | CF_Config)
IMPLEMENT_CLASS(AInventoryAttachment, "Engine", "InventoryAttachment", CF_NativeReplication)
IMPLEMENT_CLASS(AWeaponAttachment, "Engine", "WeaponAttachment", CF_NativeReplication)
IMPLEMENT_CLASS(AWeaponFire, "Engine", "WeaponFire", CF_Config)

#define NATIVE_MEMBER_CLASS AInventory
#define NATIVE_MEMBER_NAME "Inventory"
#define NATIVE_MEMBER_FILE "engine/actor/InventoryMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AAmmunition
#define NATIVE_MEMBER_NAME "Ammunition"
#define NATIVE_MEMBER_FILE "engine/actor/AmmunitionMembers.inc"
#include "core/object/NativeMemberRows.inc"

void AAmmunition::AddConstructed(UObject* Object)
{
	((AAmmunition*)Object)->ActorFlags1 |= bIsAmmunition;
}
// Power-ups declare no native fields of their own, so no member file is read for them.
NATIVE_EMPTY_MEMBER_LIST(APowerups, "Powerups")
#define NATIVE_MEMBER_CLASS AWeapon
#define NATIVE_MEMBER_NAME "Weapon"
#define NATIVE_MEMBER_FILE "engine/actor/WeaponMembers.inc"
#include "core/object/NativeMemberRows.inc"
NATIVE_EMPTY_MEMBER_LIST(AInventoryAttachment, "InventoryAttachment")
#define NATIVE_MEMBER_CLASS AWeaponAttachment
#define NATIVE_MEMBER_NAME "WeaponAttachment"
#define NATIVE_MEMBER_FILE "engine/actor/WeaponAttachmentMembers.inc"
#define NATIVE_EVENT_FILE "engine/actor/WeaponAttachmentEvents.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AWeaponFire
#define NATIVE_MEMBER_NAME "WeaponFire"
#define NATIVE_MEMBER_FILE "engine/actor/WeaponFireMembers.inc"
#include "core/object/NativeMemberRows.inc"
