#include "engine/framework/HUD.h"

IMPLEMENT_CLASS(AHUD, "Engine", "HUD", CF_Config)

#define NATIVE_MEMBER_CLASS AHUD
#define NATIVE_MEMBER_NAME "HUD"
#define NATIVE_MEMBER_FILE "engine/framework/HUDMembers.inc"
#include "core/object/NativeMemberRows.inc"
