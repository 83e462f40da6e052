// The mind's class family and its per-tick hook; the target queue, the
// priority, the tick, fatigue, facing, the state operations, the sight
// shortcut, the destination search and the destination decisions have
// files of their own.
#include "game/ai/mind/Mind.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/AIPackage.h"
#include "game/ai/firing/FiringControllers.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/ai/navigation/PathExclusionTracker.h"
#include "game/pawns/JexPawn.h"
#include "platform/ImageSection.h"

IMPLEMENT_CLASS_FULL(AMind, "jexAI", "Mind", CF_Config, "System", &AMind::StaticConstructor)
IMPLEMENT_CLASS(AMindMG42Gunner, "jexAI", "MindMG42Gunner", CF_Config)
IMPLEMENT_CLASS(AStaticMind, "jexAI", "StaticMind", CF_Config)
IMPLEMENT_CLASS_ADDING(AMindPak36Gunner, "jexAI", "MindPak36Gunner", CF_Config)

#define NATIVE_MEMBER_CLASS AMind
#define NATIVE_MEMBER_NAME "Mind"
#define NATIVE_MEMBER_FILE "game/ai/mind/MindMembers.inc"
#include "core/object/NativeMemberRows.inc"
NATIVE_EMPTY_MEMBER_LIST(AMindMG42Gunner, "MindMG42Gunner")
NATIVE_EMPTY_MEMBER_LIST(AStaticMind, "StaticMind")
NATIVE_EMPTY_MEMBER_LIST(AMindPak36Gunner, "MindPak36Gunner")

namespace
{
	constexpr BYTE ROLE_AutonomousProxy = 3;
}

UBOOL AMind::TickAuthoritative(FLOAT DeltaSeconds)
{
	// The pawn as a soldier, for the natives that need one.
	if (SoldierPawn != Pawn)
		SoldierPawn = Cast<AjexPawn>(Pawn);
	SendTickEvent(DeltaSeconds);
	if (StateFrame)
		RunStateCode(DeltaSeconds);
	UpdateTimer(DeltaSeconds);
	TickLifetime(DeltaSeconds);
	if (!(ActorFlags2 & bDeleted) && Physics != PHYS_None && Role != ROLE_AutonomousProxy)
		PerformPhysics(DeltaSeconds);
	return 1;
}


void AMind::StaticConstructor(UObject* Defaults)
{
	UObject::StaticConstructor(Defaults);
	// The search's lists belonged to the old heap.
	ForgetDestinationCandidates();
}

void AMind::Serialize(FArchive& Ar)
{
	AjexAIController::Serialize(Ar);
	// Only the collector's walk (neither loading nor saving): a saved game
	// keeps no flank target, and its re-run then finds none.
	if (!Ar.IsLoading && !Ar.IsSaving)
	{
		UObject* Target = LastDestDecisionTarget;
		Ar.SerializeObjectRef(Target);
		LastDestDecisionTarget = (AActor*)Target;
	}
}


namespace
{
	// The three state names, interned (native) once per name table.
	ENGINE_IMAGE_DATA FName MindStateRelaxed;
	ENGINE_IMAGE_DATA FName MindStateInCombat;
	ENGINE_IMAGE_DATA FName MindStateMelee;
	ENGINE_IMAGE_DATA DWORD MindStateNamesTable = 0;
	const TCHAR* const MindStateTexts[] = {"Relaxed", "InCombat", "Melee"};
	FName* const MindStateVariables[] = {&MindStateRelaxed, &MindStateInCombat, &MindStateMelee};
}

UBOOL AMind::IsRelaxedOrInCombat()
{
	FName::InternNativeNames(MindStateTexts, MindStateVariables, 3, MindStateNamesTable);
	if (IsInState(MindStateMelee))
		return 0;
	return IsInState(MindStateRelaxed) || IsInState(MindStateInCombat);
}
