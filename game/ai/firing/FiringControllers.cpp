/*
 * Registers the firing controller classes listed here with the "jexAI" package and gives each one
 * its table of native members. For a class with fields of its own, the rows come from the same
 * .inc file that the header includes to declare those fields, so one edit there changes both. The
 * machine-gunner, Flakvierling and scarecrow kinds add no fields and take an empty list; a first
 * field for one of them needs an .inc file included in the header and here, in place of that list.
 */
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/AIPackage.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/JexPawn.h"
#include "game/weapons/MountedGuns.h"
#include "engine/actor/InventoryActors.h"

// The quoted class name is the C++ name without its leading A, as "FiringControllerMG" for
// AFiringControllerMG, and it is repeated in the member lists below, so a rename has to reach
// both.
IMPLEMENT_CLASS(AFiringControllerBase, "jexAI", "FiringControllerBase", CF_Config)
IMPLEMENT_CLASS(AFiringControllerInfantry, "jexAI", "FiringControllerInfantry", CF_Config)
IMPLEMENT_CLASS(AFiringControllerMG, "jexAI", "FiringControllerMG", CF_Config)
IMPLEMENT_CLASS(AFiringControllerFlakV, "jexAI", "FiringControllerFlakV", CF_Config)
IMPLEMENT_CLASS(AFiringControllerMortar, "jexAI", "FiringControllerMortar", CF_Config)
IMPLEMENT_CLASS(AFiringControllerScarecrow, "jexAI", "FiringControllerScarecrow", CF_Config)
IMPLEMENT_CLASS(AGrenadeFiringController, "jexAI", "GrenadeFiringController", CF_Config)

#define NATIVE_MEMBER_CLASS AFiringControllerBase
#define NATIVE_MEMBER_NAME "FiringControllerBase"
#define NATIVE_MEMBER_FILE "game/ai/firing/FiringControllerMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AFiringControllerInfantry
#define NATIVE_MEMBER_NAME "FiringControllerInfantry"
#define NATIVE_MEMBER_FILE "game/ai/firing/FiringControllerInfantryMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AFiringControllerMortar
#define NATIVE_MEMBER_NAME "FiringControllerMortar"
#define NATIVE_MEMBER_FILE "game/ai/firing/FiringControllerMortarMembers.inc"
#include "core/object/NativeMemberRows.inc"
NATIVE_EMPTY_MEMBER_LIST(AFiringControllerMG, "FiringControllerMG")
NATIVE_EMPTY_MEMBER_LIST(AFiringControllerFlakV, "FiringControllerFlakV")
NATIVE_EMPTY_MEMBER_LIST(AFiringControllerScarecrow, "FiringControllerScarecrow")
#define NATIVE_MEMBER_CLASS AGrenadeFiringController
#define NATIVE_MEMBER_NAME "GrenadeFiringController"
#define NATIVE_MEMBER_FILE "game/ai/firing/GrenadeFiringControllerMembers.inc"
#include "core/object/NativeMemberRows.inc"
