#include "engine/actor/Triggers.h"
#include "engine/actor/GameplayActors.h"
#include "engine/pawn/PawnLink.h"

IMPLEMENT_CLASS(ATriggers, "Engine", "Triggers", 0)
IMPLEMENT_CLASS(AAvoidMarker, "Engine", "AvoidMarker", 0)
IMPLEMENT_CLASS(ALineOfSightTrigger, "Engine", "LineOfSightTrigger", 0)
IMPLEMENT_CLASS(ATrigger, "Engine", "Trigger", 0)

NATIVE_EMPTY_MEMBER_LIST(ATriggers, "Triggers")
NATIVE_EMPTY_MEMBER_LIST(AAvoidMarker, "AvoidMarker")
NATIVE_EMPTY_MEMBER_LIST(ALineOfSightTrigger, "LineOfSightTrigger")

#define NATIVE_MEMBER_CLASS ATrigger
#define NATIVE_MEMBER_NAME "Trigger"
#define NATIVE_MEMBER_FILE "engine/actor/TriggerMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// The pawn's controller when Other is a pawn (its kind flag), or null.
	AActor* ControllerOfPawn(AActor* Other, bool& bPawn)
	{
		bPawn = Other && (Other->ActorFlags1 & AActor::bIsPawn);
		return bPawn ? PawnLink->GetController(Other) : nullptr;
	}
}

UBOOL ATrigger::IsRelevant(AActor* Other)
{
	bool bPawn = false;
	AActor* C = ControllerOfPawn(Other, bPawn);
	switch (TriggerType)
	{
	case TT_PlayerProximity:
		return C && PawnLink->IsFlaggedPlayer(C);
	case TT_PawnProximity:
		return bPawn;
	case TT_ClassProximity:
		return Other && ClassProximityType && Other->IsA(ClassProximityType);
	case TT_AnyProximity:
		return 1;
	case TT_Shoot:
		return Other && Other->IsA(AProjectile::GetClassObject()) && ((AProjectile*)Other)->Damage >= DamageThreshold;
	case TT_HumanPlayerProximity:
		return C && (C->ActorFlags3 & AActor::bIsPlayerController);
	default:
		return 0;
	}
}

UBOOL ATrigger::AcceptsToucher(AActor* Other)
{
	if ((TriggerFlags & (bTouchGateA | bTouchGateB)) == (bTouchGateA | bTouchGateB))
		return 0;
	return IsRelevant(Other);
}
