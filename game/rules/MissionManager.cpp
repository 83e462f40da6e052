/*
 * Registers the mission manager under its script name and builds its native member rows from the
 * shared member list.
 */
#include "game/rules/MissionManager.h"
#include "core/object/NativeMembers.h"

IMPLEMENT_CLASS(AjexMissionMan, "Engine", "jexMissionMan", CF_Config)

#define NATIVE_MEMBER_CLASS AjexMissionMan
#define NATIVE_MEMBER_NAME "jexMissionMan"
#define NATIVE_MEMBER_FILE "game/rules/MissionManagerMembers.inc"
#include "core/object/NativeMemberRows.inc"
