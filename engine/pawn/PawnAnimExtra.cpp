/*
 * Registers UPawnAnimExtra under "Engine" with an empty native member list.
 */
#include "engine/pawn/PawnAnimExtra.h"

IMPLEMENT_CLASS(UPawnAnimExtra, "Engine", "PawnAnimExtra", 0)

NATIVE_EMPTY_MEMBER_LIST(UPawnAnimExtra, "PawnAnimExtra")
