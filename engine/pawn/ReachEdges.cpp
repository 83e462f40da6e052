/*
 * Registers UReachSpec with the object system and builds its native member rows.
 */
#include "engine/pawn/ReachEdges.h"

IMPLEMENT_CLASS(UReachSpec, "Engine", "ReachSpec", 0)

#define NATIVE_MEMBER_CLASS UReachSpec
#define NATIVE_MEMBER_NAME "ReachSpec"
#define NATIVE_MEMBER_FILE "engine/pawn/ReachEdgeMembers.inc"
#include "core/object/NativeMemberRows.inc"
