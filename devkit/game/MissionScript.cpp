#include "devkit/game/MissionScript.h"
#include "core/base/CoreGlobals.h"
#include "core/object/Class.h"
#include "devkit/game/JexAIScript.h"
#include "devkit/game/MessageScript.h"
#include "devkit/game/SampleCrossingScript.h"
#include "devkit/game/SampleMissionMessages.h"
#include "devkit/game/SampleMissionScript.h"

namespace
{
	// The triggered script's natives as script declares them, in the
	// order of its native table.
	const TCHAR* const TriggeredScriptNatives[] = {
		"void NativeTickTS(float DeltaTime)",
		"float GetAppSeconds()",
		"void ACTION_SetAlwaysTick(bool bAlwaysTick)",
		"Actor GetCacheActor(name Key)",
		"void AddActorToCache(Actor A, name Key)",
		"int FindLRUCacheEntry(int Unused)",
		"Unit GetUnit(name UnitTag)",
		"Actor GetFirstActor(name ActorTag)",
		"void CleanupDestroyedActors()",
		"void ACTION_WaitForInterceptedActionKeys(int Keys, float Timeout)",
		"void ACTION_WaitForInterceptedActionKeysHeld(int Keys, float Timeout, int HeldKeys, float HoldTime, int Flags)",
		"bool ACTION_CheckForInterceptedActionKeys(int Keys)",
		"void ACTION_ClearInterceptedActionKeys()",
		"void ACTION_BlockActionKeys(int Keys)",
		"void ACTION_UnblockActionKeys(int Keys)",
		"void ACTION_BlockPSPButtons(int Buttons)",
		"void ACTION_UnblockPSPButtons(int Buttons)",
		"void ACTION_WaitForButtons(PlayerController PC, float Timeout, optional float MinTime)",
		"void ACTION_WaitForEvent(name EventName)",
		"void ACTION_WaitForVoiceOver()",
		"void ACTION_WaitForAnimEnd(AnimPawn P, int Channel)",
		"void WaitForAbsoluteTime(float Time)",
		"void ACTION_MoveToward(Pawn P, Actor Goal, optional int Unused, optional Actor Focus)",
		"void ACTION_WaitForPawnMoveTo(Pawn P, vector Destination, optional Actor Focus)",
		"void ACTION_WaitForPawnRotateToward(Pawn P)",
		"void ACTION_WaitForUnitMoveTo(Unit U)",
		"bool PawnIsAtDestination(Pawn P, Actor Destination)",
		"void ACTION_BlockNavPoints(name NavTag)",
		"NavigationPoint GetNavigationPoint(name NavTag)",
		"NavigationPoint GetNavigationPointMatchesTag(name NavTag)",
		"void ACTION_WaitForTankMoveTo(Pawn Tank, Actor Destination)",
		"void ACTION_WaitForTankRotateToward(Pawn Tank)",
		"bool VehicleIsAtDestination(Pawn Vehicle)",
		"void ACTION_VehicleFollowPath(Pawn MyVehicle, array<name> VehiclePathTags)",
	};
}

bool AddJexScriptedScript(UObject* Package)
{
	UClass* Class = FindObject<UClass>(Package, "TriggeredScript");
	if (!Class)
		return false;
	for (const TCHAR* Text : TriggeredScriptNatives)
		if (!DeclareGameNative(Class, Text))
		{
			GlobalWarn->Logf("The scripted package's native TriggeredScript.%s does not declare", Text);
			return false;
		}
	// The messages the triggered scripts send and the sample mission's
	// "Killed" message, then the sample mission's own script class and the
	// tank map's.
	return AddMessageScript() && AddSampleKilledMessage(Package) && AddSampleMissionScript(Package) && AddSampleCrossingScript(Package);
}
