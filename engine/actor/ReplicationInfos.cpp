/*
 * Registers the replication info classes and builds the native member list of each. The base class
 * has a list without rows, written out by hand; the others get theirs from their member files
 * through the shared row include, which reads the macros defined just before it.
 */
#include "engine/actor/ReplicationInfos.h"

IMPLEMENT_CLASS(AReplicationInfo, "Engine", "ReplicationInfo", 0)
IMPLEMENT_CLASS(AGameReplicationInfo, "Engine", "GameReplicationInfo", CF_NativeReplication | CF_Config)
IMPLEMENT_CLASS(APlayerReplicationInfo, "Engine", "PlayerReplicationInfo", CF_NativeReplication)
IMPLEMENT_CLASS(ATeamInfo, "Engine", "TeamInfo", CF_NativeReplication)
IMPLEMENT_CLASS(AUnitReplicationInfo, "Engine", "UnitReplicationInfo", 0)

static_assert(sizeof(AReplicationInfo) == sizeof(AInfo), "the replication info adds no members");
// No rows, only the class size. The assert above ties that size to AInfo's, so a member added to
// this class needs a row here as well.
const FNativeMemberList AReplicationInfo::MemberList = {"ReplicationInfo", (INT)sizeof(AReplicationInfo), nullptr, 0};

#define NATIVE_MEMBER_CLASS AGameReplicationInfo
#define NATIVE_MEMBER_NAME "GameReplicationInfo"
#define NATIVE_MEMBER_FILE "engine/actor/GameReplicationInfoMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS APlayerReplicationInfo
// Has to be defined before the row include below, like the member file.
#define NATIVE_EVENT_FILE "engine/actor/PlayerReplicationInfoEvents.inc"
#define NATIVE_MEMBER_NAME "PlayerReplicationInfo"
#define NATIVE_MEMBER_FILE "engine/actor/PlayerReplicationInfoMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS ATeamInfo
#define NATIVE_MEMBER_NAME "TeamInfo"
#define NATIVE_MEMBER_FILE "engine/actor/TeamInfoMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AUnitReplicationInfo
#define NATIVE_MEMBER_NAME "UnitReplicationInfo"
#define NATIVE_MEMBER_FILE "engine/actor/UnitReplicationInfoMembers.inc"
#include "core/object/NativeMemberRows.inc"
