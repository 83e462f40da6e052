/*
 * Builds the script of the squads' units: their natives, the events that keep the level info's
 * list of units, and the defaults. A unit adds itself to the list and computes its centroid in
 * BeginPlay, refreshes the centroid in Timer, and takes itself off the list in Destroyed.
 * AddSquadScript adds the natives before the events, because the events look up
 * CalculateUnitCentroid on the class while they are assembled. Linking and defaults come last.
 */
#include "devkit/game/SquadScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/InfoActors.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"

namespace
{
	// The unit's centroid is recomputed this often (seconds).
	constexpr FLOAT CentroidTimerSeconds = 0.5f;

	void AddUnitNatives(UClass* Unit)
	{
		// The native returns an int, which both events that call it leave unused.
		AddGameNative(Unit, "CalculateUnitCentroid", [](UFunction* F) { AddGameReturn(F, IntKind()); });
		AddGameNative(Unit, "GetNumLivingMembers", [](UFunction* F) {
			AddGameParm(F, BoolKind(), "bIncludeSubUnits");
			AddGameReturn(F, IntKind());
		});
		AddGameNative(Unit, "TargetOrderIconNonNone", [](UFunction*) {});
		AddGameNative(Unit, "CalculateDummyThreat", [](UFunction* F) { AddGameParm(F, ObjectKind(), "P", 0, UActorLite::GetClassObject()); });
	}

	void AddControllerNatives(UClass* Controller)
	{
		AddGameNative(Controller, "ExecuteMove", [](UFunction* F) { AddGameParm(F, ObjectKind(), "P", 0, UActorLite::GetClassObject()); });
		AddGameNative(Controller, "NotifyFormationCenterChange", [](UFunction*) {});
	}

	// event BeginPlay()
	// {
	//     local LevelInfo L;
	//     L = Level;
	//     L.Units[L.Units.Length] = self;
	//     CalculateUnitCentroid();
	//     SetTimer(0.5, true);
	// }
	// (the centroid holds from the start, and the timer keeps it).
	void AddUnitBeginPlay(UClass* Unit, UProperty* Level, UProperty* Units)
	{
		UFunction* F = MakeFunction(Unit, "BeginPlay", FF_Event);
		UProperty* L = AddGameLocal(F, ObjectKind(), "L", ALevelInfo::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		// The level is copied to a local because AppendSelfTo and RemoveSelfFrom reach the list
		// through one.
		Code.Token(Tok::Let).Local(L).Instance(Level);
		// Writes at the index equal to the length: with two units listed, self goes to index 2 and
		// the list grows to three.
		AppendSelfTo(Code, L, Units);
		// A final call is bound to the function found now, so AddUnitNatives must have run on this
		// class before.
		Code.FinalCall(FindObject<UFunction>(Unit, "CalculateUnitCentroid")).EndParms();
		Code.Native(NATIVE_SetTimer).FloatConst(CentroidTimerSeconds).Token(Tok::True).EndParms();
		FinishGameScript(Code, F);
	}

	// event Timer() { CalculateUnitCentroid(); }
	void AddUnitTimer(UClass* Unit)
	{
		UFunction* F = MakeFunction(Unit, "Timer", FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.FinalCall(FindObject<UFunction>(Unit, "CalculateUnitCentroid")).EndParms();
		FinishGameScript(Code, F);
	}

	// event Destroyed()
	// {
	//     local LevelInfo L;
	//     local int i;
	//     L = Level;
	//     if (L != None) (every entry that is self off L.Units)
	// }
	void AddUnitDestroyed(UClass* Unit, UProperty* Level, UProperty* Units)
	{
		// Counterpart of BeginPlay: without it the level's list would keep an entry for a unit
		// that is gone.
		UFunction* F = MakeFunction(Unit, "Destroyed", FF_Event);
		UProperty* L = AddGameLocal(F, ObjectKind(), "L", ALevelInfo::GetClassObject());
		UProperty* Index = AddGameLocal(F, IntKind(), "i");
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Local(L).Instance(Level);
		// Unlike BeginPlay, this event allows for a missing level and then skips the removal.
		const INT NoLevel = IfLocalSet(Code, L);
		RemoveSelfFrom(Code, L, Units, Index);
		Code.PatchHere(NoLevel);
		FinishGameScript(Code, F);
	}

	// Each row is class, property and value as text, applied to the package after the classes are
	// linked.
	const FScriptDefault SquadDefaults[] = {
		{"Unit", "BaseThreatRadius", "400.0"},
		{"Unit", "SharedBaseThreatRadius", "500.0"},
		{"Unit", "ThreatRadiusPerMember", "60.0"},
		{"Unit", "SharedThreatRadiusPerMember", "40.0"},
		{"Unit", "ThreatRadiusGrowth", "100.0"},
		{"Unit", "MaxThreatRadius", "1200.0"},
		// Units and their controllers are records of the level, never drawn.
		{"Unit", "bHidden", "True"},
		{"UnitController", "bHidden", "True"},
	};
}

bool AddSquadScript(UObject* Package)
{
	UProperty* Level = FindScriptMember(AActor::GetClassObject(), "Level");
	UProperty* Units = FindScriptMember(ALevelInfo::GetClassObject(), "Units");
	// Both members are needed by the events, so their absence is reported before anything is added
	// to the classes.
	if (!Level || !Units)
	{
		GlobalWarn->Logf("The squads' script lacks the level info's list of units");
		return false;
	}
	UClass* Unit = AUnit::GetClassObject();
	UClass* Controller = AUnitController::GetClassObject();
	AddUnitNatives(Unit);
	AddControllerNatives(Controller);
	AddUnitBeginPlay(Unit, Level, Units);
	AddUnitTimer(Unit);
	AddUnitDestroyed(Unit, Level, Units);
	FPlainTestArchive Plain;
	for (UClass* Class : {Unit, Controller})
		Class->Link(Plain, 1);
	// The row count is derived from the table, so a row can be added without a change here; the
	// defaults are not applied after a link error.
	return !Plain.IsError && ApplyScriptDefaults(Package, SquadDefaults, (INT)(sizeof(SquadDefaults) / sizeof(SquadDefaults[0])));
}
