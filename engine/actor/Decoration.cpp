/*
 * Registers the decoration class in the "Engine" package and builds its native member rows.
 */
#include "engine/actor/Decoration.h"

IMPLEMENT_CLASS(ADecoration, "Engine", "Decoration", 0)

#define NATIVE_MEMBER_CLASS ADecoration
#define NATIVE_MEMBER_NAME "Decoration"
#define NATIVE_MEMBER_FILE "engine/actor/DecorationMembers.inc"
#include "core/object/NativeMemberRows.inc"
