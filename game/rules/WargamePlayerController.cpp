// The wargame player controller's class; its aim target is chosen in
// AimTarget.cpp.
#include "game/rules/WargamePlayerController.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/render/Material.h"

IMPLEMENT_CLASS_ADDING(AWargamePlayerController, "jexGameplay", "WargamePlayerController", CF_Config)

#define NATIVE_MEMBER_CLASS AWargamePlayerController
#define NATIVE_MEMBER_NAME "WargamePlayerController"
#define NATIVE_MEMBER_FILE "game/rules/WargamePlayerControllerMembers.inc"
#include "core/object/NativeMemberRows.inc"
