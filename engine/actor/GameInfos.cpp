/*
 * Registers the game info, internet info, mutator and saved move classes and defines their native
 * member lists. Three lists come from the same member files that declare the fields in the header,
 * so one edit there changes both sides.
 */
#include "engine/actor/GameInfos.h"

IMPLEMENT_CLASS(AGameInfo, "Engine", "GameInfo", CF_Config)
IMPLEMENT_CLASS(AInternetInfo, "Engine", "InternetInfo", CF_Transient)
IMPLEMENT_CLASS(AMutator, "Engine", "Mutator", 0)
IMPLEMENT_CLASS(ASavedMove, "Engine", "SavedMove", 0)

#define NATIVE_MEMBER_CLASS AGameInfo
#define NATIVE_MEMBER_NAME "GameInfo"
#define NATIVE_MEMBER_FILE "engine/actor/GameInfoMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AMutator
#define NATIVE_MEMBER_NAME "Mutator"
#define NATIVE_MEMBER_FILE "engine/actor/MutatorMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS ASavedMove
#define NATIVE_MEMBER_NAME "SavedMove"
#define NATIVE_MEMBER_FILE "engine/actor/SavedMoveMembers.inc"
#include "core/object/NativeMemberRows.inc"

static_assert(sizeof(AInternetInfo) == sizeof(AInfo), "the internet info adds no members");
// Null rows and a count of 0, as the size check above proves nothing is added.
const FNativeMemberList AInternetInfo::MemberList = {"InternetInfo", (INT)sizeof(AInternetInfo), nullptr, 0};
