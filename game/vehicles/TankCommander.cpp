// The tank commander's classes.
#include "game/vehicles/TankCommander.h"
#include "engine/actor/ConstructAdditions.h"

// Registers the two commander pawn classes under "jexCharacters" and builds a native member table
// for each by including the shared row template once per class, with the class, its script name
// and its member list defined just before.
IMPLEMENT_CLASS_ADDING(ATankCommanderPawn, "jexCharacters", "TankCommanderPawn", CF_Config)
IMPLEMENT_CLASS_ADDING(ATankCommanderPawnHitCylinder, "jexCharacters", "TankCommanderPawnHitCylinder", CF_Config)

#define NATIVE_MEMBER_CLASS ATankCommanderPawn
#define NATIVE_MEMBER_NAME "TankCommanderPawn"
#define NATIVE_MEMBER_FILE "game/vehicles/TankCommanderMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS ATankCommanderPawnHitCylinder
#define NATIVE_MEMBER_NAME "TankCommanderPawnHitCylinder"
#define NATIVE_MEMBER_FILE "game/vehicles/TankCommanderHitCylinderMembers.inc"
#include "core/object/NativeMemberRows.inc"
