// The mind's sight questions: a target the mind knows to be poorly visible
// is answered by one line to where it was last seen; every other question
// goes to the AI controller's cached query.
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/AIEvents.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/sight/SightOperands.h"
#include "game/pawns/JexPawn.h"

namespace
{
	// The line's trace flags from a given point and from the soldier's own
	// place (they differ in flag 32).
	constexpr DWORD FromPointTraceFlags = 230;
	constexpr DWORD OwnPlaceTraceFlags = 198;
	// Below this exposure the line answers; at or below the second a
	// blocked line is the answer.
	constexpr FLOAT ShortcutExposure = 0.5f;
	constexpr FLOAT HiddenExposure = 0.000001f;

	enum class EShortcut
	{
		Answered,
		AskController,
	};

	// The shortcut: Answered with bResult and Out set, or AskController.
	EShortcut SightShortcut(AMind* Mind, AActor* Target, const FVector& Base, FSeeOrSuppressAnswer& Out, INT Posture, DWORD TraceFlags,
		UBOOL& bResult)
	{
		AjexPawn* Soldier = Mind->SoldierPawn;
		APawn* TargetPawn = Cast<APawn>(Target);
		const INT Index = TargetPawn && Soldier ? Mind->FindTargetInQueue(TargetPawn) : -1;
		if (Index < 0 || Mind->TargetQueue[Index].TargetExposureToMe >= ShortcutExposure)
			return EShortcut::AskController;
		const FTargetInfo& Record = Mind->TargetQueue[Index];
		if (Posture == -1)
			Posture = (Soldier->PawnFlags1 & APawn::bIsCrouched) ? AjexPawn::POSTURE_Crouched : AjexPawn::POSTURE_Standing;
		const FVector Eye = Soldier->GetEyePointAtPosture(Posture, Base, 1);
		FCheckResult Hit;
		const bool bClear =
			!Mind->OwningLevel || Mind->OwningLevel->LineCheckFirstHit(Hit, Soldier, Record.LastKnownLocation, Eye, TraceFlags, FVector(0.f, 0.f, 0.f));
		if (bClear || Hit.Actor == Target)
		{
			Out.Clear();
			(bClear ? Out.SuppressPoint : Out.SeePoint) = Record.LastKnownLocation;
			bResult = 1;
			return EShortcut::Answered;
		}
		if (Record.TargetExposureToMe <= HiddenExposure)
		{
			Out.Clear();
			Out.BlockedPoint = Hit.Location;
			bResult = 0;
			return EShortcut::Answered;
		}
		return EShortcut::AskController;
	}
}

UBOOL AMind::CanSeeOrSuppressFromPoint(AActor* Target, const FVector& FromPoint, FSeeOrSuppressAnswer& Out, INT Posture)
{
	UBOOL bResult = 0;
	if (SightShortcut(this, Target, FromPoint, Out, Posture, FromPointTraceFlags, bResult) == EShortcut::Answered)
		return bResult;
	return AjexAIController::CanSeeOrSuppressFromPoint(Target, FromPoint, Out, Posture);
}

UBOOL AMind::CanSeeOrSuppress(AActor* Target, FSeeOrSuppressAnswer& Out, INT Posture)
{
	UBOOL bResult = 0;
	const FVector Base = SoldierPawn ? SoldierPawn->Location : FVector(0.f, 0.f, 0.f);
	if (SightShortcut(this, Target, Base, Out, Posture, OwnPlaceTraceFlags, bResult) == EShortcut::Answered)
		return bResult;
	return AjexAIController::CanSeeOrSuppress(Target, Out, Posture);
}

// CanSeeOrSuppressFromPoint (Pawn Target, vector FromPoint, out vector
// SeePoint, out bool bCanSee, out vector SuppressPoint, out vector
// BlockedPoint, optional int Posture = -1) -> bool.
DWORD AMind::execCanSeeOrSuppressFromPoint(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	return RunSeeOrSuppressNative(Stack, Result, true, [Context](AActor* Target, const FVector* FromPoint, FSeeOrSuppressAnswer& Answer, INT Posture) {
		return ((AMind*)Context)->CanSeeOrSuppressFromPoint(Target, *FromPoint, Answer, Posture);
	});
}

// CanSeeOrSuppress (Pawn Target, out vector SeePoint, out bool bCanSee, out
// vector SuppressPoint, out vector BlockedPoint, optional int Posture = -1)
// -> bool.
DWORD AMind::execCanSeeOrSuppress(UObject* Context, FFrame& Stack, void* Result)
{
	InternAIEventNames();
	return RunSeeOrSuppressNative(Stack, Result, false, [Context](AActor* Target, const FVector*, FSeeOrSuppressAnswer& Answer, INT Posture) {
		return ((AMind*)Context)->CanSeeOrSuppress(Target, Answer, Posture);
	});
}
