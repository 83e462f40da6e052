/*
 * Registers the scout and vehicle classes; the scout's member list is empty, while the NATIVE_
 * macros set up the vehicle's for the include.
 */
#include "engine/pawn/PawnKinds.h"

IMPLEMENT_CLASS(AScout, "Engine", "Scout", CF_Config)
IMPLEMENT_CLASS(AVehicle, "Engine", "Vehicle", CF_NativeReplication | CF_Config)

NATIVE_EMPTY_MEMBER_LIST(AScout, "Scout")

#define NATIVE_MEMBER_CLASS AVehicle
#define NATIVE_MEMBER_NAME "Vehicle"
#define NATIVE_MEMBER_FILE "engine/pawn/VehicleMembers.inc"
#define NATIVE_EVENT_FILE "engine/pawn/VehicleEvents.inc"
#include "core/object/NativeMemberRows.inc"
