/*
 * Implements two triggers: one that judges whether a touching actor is of the kind it reacts to,
 * and one that tells script when a local player looks at a chosen actor. The first answers from
 * its type and flags alone. The second works once per authoritative tick and remembers the time of
 * its last check, so that only an actor drawn since then is tested. Pawns and controllers are
 * reached through the pawn link.
 */
#include "engine/actor/Triggers.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/GameplayActors.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/PawnLink.h"

IMPLEMENT_CLASS(ATriggers, "Engine", "Triggers", 0)
IMPLEMENT_CLASS(AAvoidMarker, "Engine", "AvoidMarker", 0)
IMPLEMENT_CLASS(ALineOfSightTrigger, "Engine", "LineOfSightTrigger", 0)
IMPLEMENT_CLASS(ATrigger, "Engine", "Trigger", 0)

NATIVE_EMPTY_MEMBER_LIST(ATriggers, "Triggers")
NATIVE_EMPTY_MEMBER_LIST(AAvoidMarker, "AvoidMarker")

#define NATIVE_MEMBER_CLASS ALineOfSightTrigger
#define NATIVE_MEMBER_NAME "LineOfSightTrigger"
#define NATIVE_MEMBER_FILE "engine/actor/LineOfSightTriggerMembers.inc"
#define NATIVE_EVENT_FILE "engine/actor/LineOfSightTriggerEvents.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS ATrigger
#define NATIVE_MEMBER_NAME "Trigger"
#define NATIVE_MEMBER_FILE "engine/actor/TriggerMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// What a line-of-sight trigger's look may be stopped by: movers, the
	// level, its static geometry and actors flagged to block sight; the
	// first hit ends it.
	constexpr DWORD TRACE_LineOfSight = 0x100286;
	// The controller list is walked no further than this.
	constexpr INT MaxChainLinks = 1 << 16;

	// The pawn's controller when Other is a pawn (its kind flag), or null.
	AActor* ControllerOfPawn(AActor* Other, bool& bPawn)
	{
		bPawn = Other && (Other->ActorFlags1 & AActor::bIsPawn);
		return bPawn ? PawnLink->GetController(Other) : nullptr;
	}
}

UBOOL ATrigger::IsRelevant(AActor* Other)
{
	// The helper accepts a null Other and then leaves bPawn false and C null, so the cases below
	// need to guard only their own reads of Other.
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
		// The class test must stay ahead of the cast that reads Damage. The threshold itself is
		// enough: with 25, a projectile of 25 counts and one of 24 does not.
		return Other && Other->IsA(AProjectile::GetClassObject()) && ((AProjectile*)Other)->Damage >= DamageThreshold;
	case TT_HumanPlayerProximity:
		return C && (C->ActorFlags3 & AActor::bIsPlayerController);
	default:
		return 0;
	}
}

UBOOL ATrigger::AcceptsToucher(AActor* Other)
{
	// Only both gates together shut the trigger; with one of them set, IsRelevant still decides.
	if ((TriggerFlags & (bTouchGateA | bTouchGateB)) == (bTouchGateA | bTouchGateB))
		return 0;
	return IsRelevant(Other);
}

UBOOL ALineOfSightTrigger::TickAuthoritative(FLOAT DeltaSeconds)
{
	ATriggers::TickAuthoritative(DeltaSeconds);
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	AActor* Seen = SeenActor;
	const bool Watching = (LineOfSightFlags & bEnabled) && !(LineOfSightFlags & bTriggered) && Seen && !Seen->IsPendingDelete();
	// Passes only if the actor was drawn since the previous tick: with a last check at 10.0, a
	// draw at 10.02 counts and one at 9.9 does not.
	if (Watching && Level && OwningLevel && Seen->LastRenderedTime >= LastCheckTime)
	{
		INT Steps = 0;
		for (AActor* C = PawnLink->GetFirstController(Level); C && Steps < MaxChainLinks; C = PawnLink->GetNextController(C), Steps++)
		{
			if (!PawnLink->IsLocalPlayerController(C))
				continue;
			AActor* ViewTarget = PawnLink->GetViewTarget(C);
			// Compares squares to spare a root: at a limit of 500, a view target 600 away gives
			// 360000 against 250000 and is passed over.
			if (!ViewTarget || (ViewTarget->Location - Location).SizeSquared() > MaxViewDist * MaxViewDist)
				continue;
			// The first player near enough decides.
			const FVector ViewDir = (GlobalMath.UnitCoords / C->Rotation).XAxis;
			const FVector ToSeen = (Seen->Location - ViewTarget->Location).NormalOrZero();
			FCheckResult Hit;
			// Both vectors have unit length, so their dot product is the cosine of the angle
			// between them; a RequiredViewCos of 0.5 admits less than 60 degrees. The line check
			// costs more and runs only when the angle fits.
			if ((ViewDir | ToSeen) > RequiredViewCos &&
				OwningLevel->LineCheckFirstHit(Hit, Seen, ViewTarget->Location, Seen->Location, TRACE_LineOfSight, FVector(0.f, 0.f, 0.f)))
				SendObjectEvent(FName("PlayerSeesMe"), C);
			break;
		}
	}
	// Stored even on ticks that watch nothing, so a trigger enabled later does not count a draw
	// from long before.
	LastCheckTime = Now;
	return 1;
}
