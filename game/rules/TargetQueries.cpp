// The game's player controller's target queries: how much of a target the
// player's pawn sees, and whether it can see or suppress one (answered by
// the level's see-and-suppress cache).
#include "core/script/NativeOperands.h"
#include "game/ai/sight/SightOperands.h"
#include "game/ai/sight/SightPawns.h"
#include "game/rules/JexPlayerController.h"
#include "net/service/JexBaseNames.h"

namespace
{
	// How far from the target the cover of a crouched target may stand
	// (the viewer may stand at any distance from it).
	constexpr FLOAT CrouchCoverReach = 1000.f;
	constexpr FLOAT AnyViewerDistance = -1.f;
}

FLOAT ComputeTargetExposure(AActor* Viewer, AActor* Target)
{
	AjexPawn* Eyes = AsSightPawn(Viewer);
	if (!Eyes)
		return 0.f;
	const FVector Eye = Eyes->GetEyePointAtPosture(AjexPawn::POSTURE_Standing, Eyes->Location, 1);
	return TargetExposureFrom(Eyes, Eye, Target, CrouchCoverReach, AnyViewerDistance);
}

FLOAT AjexPlayerController::GetTargetExposure(AActor* Target)
{
	return ComputeTargetExposure(Pawn, Target);
}

UBOOL AjexPlayerController::CanSeeOrSuppress(AActor* Target, FSeeOrSuppressAnswer& Out, INT Posture, const FVector* FromPoint)
{
	AjexPawn* Viewer = AsSightPawn(Pawn);
	AjexPawn* GameTarget = AsSightPawn(Target);
	USeeAndSuppressCache* Cache = USeeAndSuppressCache::Find(OwningLevel);
	if (!Target || !Pawn || !GameTarget || !Viewer || !Cache)
		return 0;
	return FromPoint ? Cache->SeeOrSuppressFromPoint(*FromPoint, Viewer, GameTarget, Out, Posture)
					 : Cache->CanSeeOrSuppress(Viewer, GameTarget, Out, Posture);
}

// GetTargetExposureToMeNative (Actor Target) -> float.
DWORD AjexPlayerController::execGetTargetExposureToMeNative(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	AActor* Target = Cast<AActor>(Stack.ReadObjectParm());
	Stack.SkipEndOfParms();
	return PutFloat(Result, ComputeTargetExposure(((AjexPlayerController*)Context)->Pawn, Target));
}

// CanSeeOrSuppress (Actor Target, out vector, out bool, out vector, out
// vector, optional int Posture = -1) -> bool; CanSeeOrSuppressFromPoint
// takes the point after Target.
namespace
{
	DWORD RunPlayerSeeOrSuppress(UObject* Context, FFrame& Stack, void* Result, bool bFromPoint)
	{
		RegisterJexBaseNames();
		return RunSeeOrSuppressNative(Stack, Result, bFromPoint, [Context](AActor* Target, const FVector* FromPoint, FSeeOrSuppressAnswer& Answer, INT Posture) {
			return ((AjexPlayerController*)Context)->CanSeeOrSuppress(Target, Answer, Posture, FromPoint);
		});
	}
}

DWORD AjexPlayerController::execCanSeeOrSuppress(UObject* Context, FFrame& Stack, void* Result)
{
	return RunPlayerSeeOrSuppress(Context, Stack, Result, false);
}

DWORD AjexPlayerController::execCanSeeOrSuppressFromPoint(UObject* Context, FFrame& Stack, void* Result)
{
	return RunPlayerSeeOrSuppress(Context, Stack, Result, true);
}
