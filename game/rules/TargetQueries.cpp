// The game's player controller's target queries: how much of a target the
// player's pawn sees, and whether it can see or suppress one (answered by
// the level's see-and-suppress cache).
#include "core/script/NativeOperands.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "game/ai/sight/SightOperands.h"
#include "game/ai/sight/SightPawns.h"
#include "game/rules/JexPlayerController.h"
#include "net/service/JexBaseNames.h"

namespace
{
	// The lines of the exposure test (pawns do not block them), and how far
	// from the target the cover of a crouched target may stand.
	constexpr DWORD ExposureTraceFlags = 0x1000C6;
	constexpr FLOAT CrouchCoverReach = 1000.f;

	bool LineIsClear(ULevel* Level, AActor* Source, const FVector& From, const FVector& To, FCheckResult& Hit)
	{
		Level->LineCheckFirstHit(Hit, Source, To, From, ExposureTraceFlags, FVector(0.f, 0.f, 0.f));
		return !(Hit.Time < 1.f);
	}
}

FLOAT ComputeTargetExposure(AActor* Viewer, AActor* Target)
{
	AjexPawn* Eyes = AsSightPawn(Viewer);
	ULevel* Level = Eyes ? Eyes->OwningLevel : nullptr;
	if (!Target || !Eyes || !Level)
		return 0.f;
	const FVector Eye = Eyes->GetEyePointAtPosture(AjexPawn::POSTURE_Standing, Eyes->Location, 1);
	// An actor that is no pawn has no eye height: its head is its location.
	APawn* TargetPawn = Cast<APawn>(Target);
	const FVector Head = Target->Location + FVector(0.f, 0.f, TargetPawn ? TargetPawn->EyeHeight : 0.f);
	FCheckResult Hit;
	if (LineIsClear(Level, Eyes, Eye, Head, Hit))
	{
		FCheckResult Body;
		return LineIsClear(Level, Eyes, Eye, Target->Location, Body) ? 1.f : 0.5f;
	}
	AjexPawn* Crouched = AsSightPawn(Target);
	if ((Hit.Location - Target->Location).Size() > CrouchCoverReach || !Crouched || !(Crouched->PawnFlags1 & APawn::bIsCrouched))
		return 0.f;
	FCheckResult Standing;
	const FVector StandingEye = Crouched->GetEyePointAtPosture(AjexPawn::POSTURE_Standing, Crouched->Location, 0);
	return LineIsClear(Level, Eyes, Eye, StandingEye, Standing) ? 0.25f : 0.f;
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
DWORD AjexPlayerController::execCanSeeOrSuppress(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	return RunSeeOrSuppressNative(Stack, Result, false, [Context](AActor* Target, const FVector* FromPoint, FSeeOrSuppressAnswer& Answer, INT Posture) {
		return ((AjexPlayerController*)Context)->CanSeeOrSuppress(Target, Answer, Posture, FromPoint);
	});
}

DWORD AjexPlayerController::execCanSeeOrSuppressFromPoint(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	return RunSeeOrSuppressNative(Stack, Result, true, [Context](AActor* Target, const FVector* FromPoint, FSeeOrSuppressAnswer& Answer, INT Posture) {
		return ((AjexPlayerController*)Context)->CanSeeOrSuppress(Target, Answer, Posture, FromPoint);
	});
}
