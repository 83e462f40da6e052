#pragma once
#include "engine/actor/Actor.h"

// Actors that react when something enters them or comes into sight:
// triggers, line-of-sight triggers and the markers that tell pawns to keep
// away.
class ATriggers : public AActor
{
	DECLARE_CLASS(ATriggers, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	ATriggers()
	{}
};

class AAvoidMarker : public ATriggers
{
	DECLARE_CLASS(AAvoidMarker, ATriggers, UObject)
public:
	static const FNativeMemberList MemberList;
	AAvoidMarker()
	{}
};

class ALineOfSightTrigger : public ATriggers
{
	DECLARE_CLASS(ALineOfSightTrigger, ATriggers, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/LineOfSightTriggerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ALineOfSightTrigger()
	{}

	// Once the watched actor has been drawn since the last look, the
	// first local player whose view stands within MaxViewDist decides:
	// looking toward the actor (by more than RequiredViewCos) with nothing
	// between, it gets "PlayerSeesMe". Only while enabled and not yet
	// triggered.
	UBOOL TickAuthoritative(FLOAT DeltaSeconds) override;
};

// A volume of space that fires its event when a relevant actor enters.
class ATrigger : public ATriggers
{
	DECLARE_CLASS(ATrigger, ATriggers, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/TriggerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// TriggerType values: who may set the trigger off.
	enum : BYTE
	{
		TT_PlayerProximity = 0,      // a pawn driven by a player controller (its bIsPlayerController)
		TT_PawnProximity = 1,        // any pawn
		TT_ClassProximity = 2,       // an actor of ClassProximityType or a subclass
		TT_AnyProximity = 3,         // anything
		TT_Shoot = 4,                // a projectile of at least DamageThreshold damage
		TT_HumanPlayerProximity = 5, // a pawn whose controller has the player-controller kind flag
	};
	ATrigger()
	{}

	// Whether Other may set the trigger off, by TriggerType.
	UBOOL IsRelevant(AActor* Other);
	// Touching is refused while both gate bits are set; otherwise the
	// relevance test decides.
	UBOOL AcceptsToucher(AActor* Other) override;

	DECLARE_NATIVE(execIsRelevantVol)
};
