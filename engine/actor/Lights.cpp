/*
 * Registers the light and its bloom; the light's list has no rows, which the size check backs,
 * while the bloom's come from an include file.
 */
#include "engine/actor/Lights.h"

IMPLEMENT_CLASS(ALight, "Engine", "Light", 0)
IMPLEMENT_CLASS(AJexLightBloom, "Engine", "JexLightBloom", 0)

static_assert(sizeof(ALight) == sizeof(AActor), "the light adds no native members");
const FNativeMemberList ALight::MemberList = {"Light", (INT)sizeof(ALight), nullptr, 0};

#define NATIVE_MEMBER_CLASS AJexLightBloom
#define NATIVE_MEMBER_NAME "JexLightBloom"
#define NATIVE_MEMBER_FILE "engine/actor/LightBloomMembers.inc"
#include "core/object/NativeMemberRows.inc"
