#include "engine/level/PendingLevel.h"

IMPLEMENT_CLASS(UPendingLevel, "Engine", "PendingLevel", CF_Abstract)

// No members are shown to scripts: the script part keeps the native size.
const FNativeMemberList UPendingLevel::MemberList = {"PendingLevel", (INT)sizeof(UPendingLevel), nullptr, 0};
