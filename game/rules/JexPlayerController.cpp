// The game's player controller base: its class, the view and fire
// refusals, the view order, the HUD's queries and the natives; its tick
// and assists are in PlayerAssists.cpp.
#include "game/rules/JexPlayerController.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Pawn.h"
#include "engine/render/Material.h"
#include "game/glue/JexBaseNatives.h"
#include "game/pawns/JexPawn.h"
#include "game/props/OracleCamera.h"
#include "game/squads/Unit.h"
#include "net/service/JexBaseNames.h"

IMPLEMENT_CLASS_ADDING(AjexPlayerController, "jexBase", "jexPlayerController", CF_Config)

#define NATIVE_MEMBER_CLASS AjexPlayerController
#define NATIVE_MEMBER_NAME "jexPlayerController"
#define NATIVE_MEMBER_FILE "game/rules/JexPlayerControllerMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// The tactical view's camera flag bits: the view up (either), and the
	// one that has the unit icons follow the tactical view.
	constexpr INT OracleViewUp = 1 << 2;
	constexpr INT OracleViewUpAlt = 1 << 4;

	// The mark of a sub-unit's member the lead-sub-unit query looks for.
	constexpr DWORD LeadMemberMark = 1u << 20;
}

UBOOL AjexPlayerController::IsSameTeam(AController* Other)
{
	// JexPawn gives the answer, yet Pawn must be set too: a controller without a pawn is on
	// nobody's team even while JexPawn still points at one.
	if (!JexPawn || !Pawn || !Other)
		return 0;
	return ((APawn*)JexPawn)->IsSameTeam(Other->Pawn) != 0;
}

bool AjexPlayerController::HasActiveView(BYTE Kind) const
{
	for (INT i = 0; i < ActiveViews.Num; i++)
		if (ActiveViews[i] == Kind)
			return true;
	return false;
}

bool AjexPlayerController::AllowsFiring()
{
	// One forbidden kind among the active views is enough to refuse, whatever else is active.
	// Without a game pawn only the views decide.
	for (BYTE Kind : NoFireViews)
		if (HasActiveView(Kind))
			return false;
	return !(JexPawn && (JexPawn->PawnFlags & AjexPawn::bWeaponBlocked));
}

void AjexPlayerController::AdjustAim(const FVector& Start, FRotator& Aim)
{
	// Both a turret and one of the two flags are needed. A blocked weapon without a turret still
	// gets the engine's correction.
	if (JexPawn && JexPawn->Turret && (JexPawn->PawnFlags & (AjexPawn::bWeaponBlocked | AjexPawn::bManningTurret)))
		return;
	APlayerController::AdjustAim(Start, Aim);
}

INT AjexPlayerController::PlayerCalcView(AActor*& ViewActor, FVector& CameraLocation, FRotator& CameraRotation)
{
	// Captures by reference, so it must run after the view call: it then stores what that call
	// wrote, not the values passed in.
	auto KeepView = [&] {
		CachedViewLocation = CameraLocation;
		CachedViewActor = ViewActor;
		CachedViewRotation = CameraRotation;
	};
	// When the camera's event gives no view the code falls through to the special view actor, so
	// an active tactical view alone does not end the search.
	if (IsOracleViewActive() && SendSpecialCalcView(OracleCamera, ViewActor, CameraLocation, CameraRotation))
	{
		KeepView();
		return 1;
	}
	// The cast gives null for no actor or one that is not a pawn, and both go on to the engine's
	// view, which leaves the cached view as it was.
	APawn* Special = Cast<APawn>(SpecialViewActor);
	if (Special && (Special->PawnFlags3 & APawn::bSpecialCalcView))
	{
		SendSpecialCalcView(Special, ViewActor, CameraLocation, CameraRotation);
		KeepView();
		return 1;
	}
	return APlayerController::PlayerCalcView(ViewActor, CameraLocation, CameraRotation);
}

bool AjexPlayerController::IsOracleViewActive() const
{
	return OracleCamera && (OracleCamera->CameraFlags & (OracleViewUp | OracleViewUpAlt));
}

bool AjexPlayerController::IsLeadSubUnitFlagged() const
{
	// Each link is tested before the next is followed, and the slot counts before element 0 is
	// read, so a missing unit, sub-unit or member answers false.
	AUnit* Unit = JexPawn ? JexPawn->Unit : nullptr;
	AUnit* Lead = Unit && Unit->SubUnitSlots() > 0 ? Unit->SubUnits[0] : nullptr;
	APawn* Member = Lead && Lead->MemberSlots() > 0 ? Lead->Members[0] : nullptr;
	return Member && (Member->ActorFlags1 & LeadMemberMark);
}

bool AjexPlayerController::IsOwnUnitOrSubUnit(AUnit* Unit) const
{
	AUnit* Own = JexPawn ? JexPawn->Unit : nullptr;
	// A unit with four or more sub-units answers false even for a direct one; with three the
	// search goes on.
	if (!Unit || !Own || Own->SubUnitCount >= 4)
		return false;
	// The event name used in the loop has to exist before the first call; repeating this costs
	// little, as names already made are kept.
	RegisterJexBaseNames();
	for (INT i = 0; i < Own->SubUnitSlots(); i++)
	{
		AUnit* Sub = Own->SubUnits[i];
		if (Sub == Unit)
			return true;
		if (!Sub)
			continue;
		// The block handed to the script event: its parameter first, then its result, so the field
		// order must match the script function. The result starts at 0 and counts only if the call
		// itself succeeds.
		struct
		{
			AUnit* Unit;
			UBOOL bIsSubUnit;
		} Parms = {Unit, 0};
		if (CallEventWith(Sub, JEXBASE_IsSubUnit, &Parms, (INT)sizeof(Parms)) && Parms.bIsSubUnit)
			return true;
	}
	return false;
}

// SoftLock_ComputeSpeedWeight (Actor Target).
DWORD AjexPlayerController::execSoftLock_ComputeSpeedWeight(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	// Parameters are read from the script stream in declared order and the end mark skipped before
	// the work starts. An object that is no actor becomes a null target.
	AActor* Target = Cast<AActor>(Stack.ReadObjectParm());
	Stack.SkipEndOfParms();
	((AjexPlayerController*)Context)->ComputeSoftLockSpeedWeight(Target);
	return NR_NoValue;
}

// PlayerCalcView (out Actor ViewActor, out vector CameraLocation, out
// rotator CameraRotation).
DWORD AjexPlayerController::execPlayerCalcView(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RunViewCalculationNative<AActor>(Stack, [Context](AActor*& ViewActor, FVector& Location, FRotator& Rotation) {
		((AjexPlayerController*)Context)->PlayerCalcView(ViewActor, Location, Rotation);
	});
	return NR_NoValue;
}

DWORD AjexPlayerController::execToggleNewNav(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	Stack.SkipEndOfParms();
	// The exclusive or flips this one flag and leaves the others, so a second call restores the
	// first state. Without a level nothing changes.
	if (ALevelInfo* Info = ((AjexPlayerController*)Context)->Level)
		Info->LevelFlags ^= ALevelInfo::bNewNav;
	return NR_NoValue;
}

namespace
{
	// The lookup walks to the null row, so new natives go above it.
	FNativeRow JexPlayerControllerNatives[] = {
		{"intAjexPlayerControllerexecSoftLock_ComputeSpeedWeight", &AjexPlayerController::execSoftLock_ComputeSpeedWeight, nullptr},
		{"intAjexPlayerControllerexecPlayerCalcView", &AjexPlayerController::execPlayerCalcView, nullptr},
		{"intAjexPlayerControllerexecToggleNewNav", &AjexPlayerController::execToggleNewNav, nullptr},
		{"intAjexPlayerControllerexecGetTargetExposureToMeNative", &AjexPlayerController::execGetTargetExposureToMeNative, nullptr},
		{"intAjexPlayerControllerexecCanSeeOrSuppress", &AjexPlayerController::execCanSeeOrSuppress, nullptr},
		{"intAjexPlayerControllerexecCanSeeOrSuppressFromPoint", &AjexPlayerController::execCanSeeOrSuppressFromPoint, nullptr},
		{"intAjexPlayerControllerexecShowTargetArc", &AjexPlayerController::execShowTargetArc, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForAjexPlayerController(const TCHAR* Key)
{
	return FindNativeRow(JexPlayerControllerNatives, Key);
}
