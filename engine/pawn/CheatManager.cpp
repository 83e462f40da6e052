/*
 * Registers the UCheatManager class with an empty list of native members.
 */
#include "engine/pawn/CheatManager.h"

IMPLEMENT_CLASS(UCheatManager, "Engine", "CheatManager", 0)
NATIVE_EMPTY_MEMBER_LIST(UCheatManager, "CheatManager")
