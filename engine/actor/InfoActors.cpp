/*
 * Registers the info actor, zone, sky zone and level info classes and builds their member lists.
 * Each block sets the class, its script name and its member file, then includes the shared row
 * file, which reads them.
 */
#include "engine/actor/InfoActors.h"

// The base is flagged abstract, while the three classes under it are not.
IMPLEMENT_CLASS(AInfo, "Engine", "Info", CF_Abstract)
IMPLEMENT_CLASS(AZoneInfo, "Engine", "ZoneInfo", 0)
IMPLEMENT_CLASS(ASkyZoneInfo, "Engine", "SkyZoneInfo", 0)
IMPLEMENT_CLASS(ALevelInfo, "Engine", "LevelInfo", CF_NativeReplication | CF_Config)

#define NATIVE_MEMBER_CLASS AInfo
#define NATIVE_MEMBER_NAME "Info"
#define NATIVE_MEMBER_FILE "engine/actor/InfoMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AZoneInfo
#define NATIVE_MEMBER_NAME "ZoneInfo"
#define NATIVE_MEMBER_FILE "engine/actor/ZoneInfoMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS ASkyZoneInfo
#define NATIVE_MEMBER_NAME "SkyZoneInfo"
#define NATIVE_MEMBER_FILE "engine/actor/SkyZoneInfoMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS ALevelInfo
#define NATIVE_MEMBER_NAME "LevelInfo"
#define NATIVE_MEMBER_FILE "engine/actor/LevelInfoMembers.inc"
#include "core/object/NativeMemberRows.inc"
