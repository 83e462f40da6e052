// The level dressing classes and the hide controller's tick.
#include "game/props/LevelDressing.h"
#include "engine/actor/ConstructAdditions.h"

// Registers four map actor classes with the object system and gives the hide controller its tick,
// the only behaviour written here. That tick copies the controller's own flag onto its target each
// time it runs.
IMPLEMENT_CLASS_ADDING(AStaticMeshActorDynamic, "jexBase", "StaticMeshActorDynamic", CF_Transient)
IMPLEMENT_CLASS(AStaticMeshHideController, "jexBase", "StaticMeshHideController", 0)
IMPLEMENT_CLASS(AjexBeacons, "jexBase", "jexBeacons", 0)
IMPLEMENT_CLASS(AjexContextUseTrigger, "jexBase", "jexContextUseTrigger", 0)

NATIVE_EMPTY_MEMBER_LIST(AStaticMeshActorDynamic, "StaticMeshActorDynamic")
NATIVE_EMPTY_MEMBER_LIST(AjexContextUseTrigger, "jexContextUseTrigger")

#define NATIVE_MEMBER_CLASS AStaticMeshHideController
#define NATIVE_MEMBER_NAME "StaticMeshHideController"
#define NATIVE_MEMBER_FILE "game/props/StaticMeshHideControllerMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS AjexBeacons
#define NATIVE_MEMBER_NAME "jexBeacons"
#define NATIVE_MEMBER_FILE "game/props/JexBeaconsMembers.inc"
#include "core/object/NativeMemberRows.inc"

UBOOL AStaticMeshHideController::Tick(INT TickType, FLOAT DeltaSeconds)
{
	// Without a target only the base tick runs. When HideTarget is changed, the former target
	// keeps the hidden state it was last given.
	if (HideTarget)
	{
		if (HideControllerFlags & bHideTarget)
			HideTarget->ActorFlags2 |= AActor::bHidden;
		else
			HideTarget->ActorFlags2 &= ~AActor::bHidden;
	}
	// Comes last, so the target is updated whatever the base tick answers.
	return AActor::Tick(TickType, DeltaSeconds);
}
