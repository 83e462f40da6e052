// The game AI controller's class, its sight questions and their natives.
#include "game/ai/sight/JexAIController.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "game/ai/sight/CornerPoint.h"
#include "game/ai/sight/SightOperands.h"
#include "game/ai/sight/SightPawns.h"
#include "game/glue/JexBaseNatives.h"
#include "net/service/JexBaseNames.h"

#include <cstring>

IMPLEMENT_CLASS_ADDING(AjexAIController, "jexBase", "jexAIController", CF_Config)

#define NATIVE_MEMBER_CLASS AjexAIController
#define NATIVE_MEMBER_NAME "jexAIController"
#define NATIVE_MEMBER_FILE "game/ai/sight/JexAIControllerMembers.inc"
#include "core/object/NativeMemberRows.inc"

UBOOL AjexAIController::CanSeeOrSuppress(AActor* Target, FSeeOrSuppressAnswer& Out, INT Posture)
{
	if (!Target || !Pawn)
		return 0;
	// Looked up afresh for each question, so the controller holds no pointer to the cache that
	// could outlive it.
	USeeAndSuppressCache* Cache = USeeAndSuppressCache::Find(OwningLevel);
	AjexPawn* Viewer = AsSightPawn(Pawn);
	if (!Cache || !Viewer)
	{
		// This comes before the target's type is tested, so a missing cache zeroes Out even when
		// the target is not a game pawn either.
		Out.Clear();
		return 0;
	}
	AjexPawn* GameTarget = AsSightPawn(Target);
	if (!GameTarget)
		return 0;
	// A Posture of -1 goes through as it is, and the cache resolves it from the viewer's
	// crouching. The answer may come from a stored record, so BlockedPoint is not sure to be
	// written.
	return Cache->CanSeeOrSuppress(Viewer, GameTarget, Out, Posture);
}

UBOOL AjexAIController::CanSeeOrSuppressFromPoint(AActor* Target, const FVector& FromPoint, FSeeOrSuppressAnswer& Out, INT Posture)
{
	if (!Target || !Pawn)
		return 0;
	USeeAndSuppressCache* Cache = USeeAndSuppressCache::Find(OwningLevel);
	AjexPawn* Viewer = AsSightPawn(Pawn);
	AjexPawn* GameTarget = AsSightPawn(Target);
	if (!Cache || !Viewer || !GameTarget)
	{
		Out.Clear();
		return 0;
	}
	// Goes past the stored records: their key holds viewer, target and posture but no place, so an
	// answer for FromPoint would be taken for one from the pawn's own location.
	return Cache->SeeOrSuppressFromPoint(FromPoint, Viewer, GameTarget, Out, Posture);
}

UBOOL AjexAIController::HasLineOfSightToNode(AActor* A, AActor* B)
{
	USeeAndSuppressCache* Cache = USeeAndSuppressCache::Find(OwningLevel);
	AjexPawn* Viewer = AsSightPawn(Pawn);
	// The nodes are handed on unchecked, since NodeLineOfSight itself answers false when either is
	// missing. The pawn only selects the kind of soldier the answer is for.
	return Cache && Viewer && Cache->NodeLineOfSight(Viewer, A, B);
}

FLOAT AjexAIController::GetTargetVisibility(AActor* Viewer, AActor* Target)
{
	// Works for the Viewer passed in, which need not be this controller's own pawn, and does not
	// consult the see-and-suppress cache.
	AjexPawn* V = AsSightPawn(Viewer);
	if (!V || !Target)
		return 0.f;
	// From the peek point of the corner the pawn holds.
	ACornerPoint* Corner = Cast<ACornerPoint>(V->ClaimedNavPoint);
	// The standing posture is used even if the pawn crouches. When the claimed point is not a
	// corner, Corner is null and the eye is placed above the pawn's location instead.
	const FVector Eye = V->GetEyePointAtPosture(AjexPawn::POSTURE_Standing, Corner ? Corner->PeekLocation : V->Location, 1);
	return TargetExposureFrom(V, Eye, Target, CoverProximity, CoverProximity);
}


// HasLineOfSightToNode (actor A, actor B) -> bool.
DWORD AjexAIController::execHasLineOfSightToNode(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	// Each read moves the stack on, so A has to be read before B. An object that is not an actor
	// becomes null, which makes the answer false.
	AActor* A = Cast<AActor>(Stack.ReadObjectParm());
	AActor* B = Cast<AActor>(Stack.ReadObjectParm());
	Stack.SkipEndOfParms();
	return PutBool(Result, ((AjexAIController*)Context)->HasLineOfSightToNode(A, B) != 0);
}

// CanSeeOrSuppressFromPoint (pawn Target, vector FromPoint, out vector
// SeePoint, out bool bCanSee, out vector SuppressPoint, out vector
// BlockedPoint, optional int Posture = -1) -> bool.
DWORD AjexAIController::execCanSeeOrSuppressFromPoint(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	// Both see-or-suppress natives share one reader of parameters and writer of outputs, and the
	// lambda supplies the question itself. Passing true goes with this signature's FromPoint,
	// which the lambda dereferences without a check.
	return RunSeeOrSuppressNative(Stack, Result, true, [Context](AActor* Target, const FVector* FromPoint, FSeeOrSuppressAnswer& Answer, INT Posture) {
		return ((AjexAIController*)Context)->CanSeeOrSuppressFromPoint(Target, *FromPoint, Answer, Posture);
	});
}

// CanSeeOrSuppress (pawn Target, out vector SeePoint, out bool bCanSee, out
// vector SuppressPoint, out vector BlockedPoint, optional int Posture = -1)
// -> bool.
DWORD AjexAIController::execCanSeeOrSuppress(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	// This signature has no FromPoint, hence false, and the lambda leaves that pointer unnamed and
	// unread.
	return RunSeeOrSuppressNative(Stack, Result, false, [Context](AActor* Target, const FVector*, FSeeOrSuppressAnswer& Answer, INT Posture) {
		return ((AjexAIController*)Context)->CanSeeOrSuppress(Target, Answer, Posture);
	});
}

// Changes nothing on the controller and returns no value to script, but it still has to step past
// the end of the parameters, as the other natives do.
DWORD AjexAIController::execInitializeEvents(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	RegisterJexBaseNames();
	Stack.SkipEndOfParms();
	return NR_NoValue;
}

namespace
{
	FNativeRow JexAIControllerNatives[] = {
		{"intAjexAIControllerexecHasLineOfSightToNode", &AjexAIController::execHasLineOfSightToNode, nullptr},
		{"intAjexAIControllerexecCanSeeOrSuppressFromPoint", &AjexAIController::execCanSeeOrSuppressFromPoint, nullptr},
		{"intAjexAIControllerexecCanSeeOrSuppress", &AjexAIController::execCanSeeOrSuppress, nullptr},
		{"intAjexAIControllerexecInitializeEvents", &AjexAIController::execInitializeEvents, nullptr},
		{nullptr, nullptr, nullptr},
	};

}

FNativeRow* FindNativeForAjexAIController(const TCHAR* Key)
{
	return FindNativeRow(JexAIControllerNatives, Key);
}
