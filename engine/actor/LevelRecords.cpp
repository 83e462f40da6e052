#include "engine/actor/LevelRecords.h"

IMPLEMENT_CLASS(ULevelSummary, "Engine", "LevelSummary", 0)
IMPLEMENT_CLASS(UManifest, "Engine", "Manifest", 0)
IMPLEMENT_CLASS(UEModifier, "Engine", "EModifier", 0)

#define NATIVE_MEMBER_CLASS ULevelSummary
#define NATIVE_MEMBER_NAME "LevelSummary"
#define NATIVE_MEMBER_FILE "engine/actor/LevelSummaryMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UManifest
#define NATIVE_MEMBER_NAME "Manifest"
#define NATIVE_MEMBER_FILE "engine/actor/ManifestMembers.inc"
#include "core/object/NativeMemberRows.inc"

NATIVE_EMPTY_MEMBER_LIST(UEModifier, "EModifier")
