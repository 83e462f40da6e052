#pragma once
#include "engine/actor/StaticMeshActors.h"
#include "engine/actor/Triggers.h"

// Actor classes of the game base package ("jexBase") that level designers
// place in maps; their behaviour is script and data.

// A static mesh the game moves or changes ("StaticMeshActorDynamic"): its
// base's in all but name and class flags.
class AStaticMeshActorDynamic : public AStaticMeshActor
{
	DECLARE_CLASS(AStaticMeshActorDynamic, AStaticMeshActor, UObject)
public:
	static const FNativeMemberList MemberList;
	AStaticMeshActorDynamic()
	{}
};

// Drives another actor's hidden flag ("StaticMeshHideController"): on each
// of its ticks the target's hidden flag becomes bHideTarget, so script only
// has to change bHideTarget (or HideTarget), and a target hidden by other
// means shows again while bHideTarget is clear.
class AStaticMeshHideController : public AActor
{
	DECLARE_CLASS(AStaticMeshHideController, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "game/props/StaticMeshHideControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AStaticMeshHideController()
	{}

	// The target's hidden flag set to bHideTarget, then the actor's tick.
	UBOOL Tick(INT TickType, FLOAT DeltaSeconds) override;
};

// Two labels of a beacon.
typedef FString FBeaconLabels[2];

// The beacons the HUD shows ("jexBeacons"), whose data is script's.
class AjexBeacons : public ATrigger
{
	DECLARE_CLASS(AjexBeacons, ATrigger, UObject)
public:
#define NATIVE_MEMBER_FILE "game/props/JexBeaconsMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AjexBeacons()
	{}
};

// A trigger the player uses in context ("jexContextUseTrigger"); its
// fields are script's.
class AjexContextUseTrigger : public ATrigger
{
	DECLARE_CLASS(AjexContextUseTrigger, ATrigger, UObject)
public:
	static const FNativeMemberList MemberList;
	AjexContextUseTrigger()
	{}
};
