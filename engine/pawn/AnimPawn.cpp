// The animated pawn's class and its member list.
#include "engine/pawn/AnimPawn.h"

IMPLEMENT_CLASS(AAnimPawn, "Engine", "AnimPawn", CF_Config)

#define NATIVE_MEMBER_CLASS AAnimPawn
#define NATIVE_MEMBER_NAME "AnimPawn"
#define NATIVE_MEMBER_FILE "engine/pawn/AnimPawnMembers.inc"
#include "core/object/NativeMemberRows.inc"
