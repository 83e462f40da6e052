/*
 * Gives the static mind its own tick and replaces two of the mind's decisions with empty
 * functions, so that the calls still succeed but do nothing. One override sits on the class, the
 * other in a state of its own that extends the mind's InCombat.
 */
#include "devkit/game/StaticMindScript.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleSoldierDestinations.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/pawn/Pawn.h"

namespace
{
	// function Name(<Parameter>) {} over the mind's function of that name,
	// in Owner (the class or one of its states).
	void AddEmptyOverride(UStruct* Owner, const TCHAR* Name, const TCHAR* Parameter)
	{
		// The parameter, if named, is a pawn, to match the function being overridden.
		UFunction* F = MakeFunction(Owner, Name, 0);
		if (Parameter)
			AddGameParm(F, ObjectKind(), Parameter, 0, APawn::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		FinishGameScript(Code, F);
	}
}

bool AddStaticMindScript(UClass* Mind, UClass* StaticMind)
{
	UState* InCombat = FindObject<UState>(Mind, "InCombat");
	if (!InCombat || !FindObject<UFunction>(Mind, "SeekCoverOnContact") || !FindObject<UFunction>(InCombat, DecideCombatDestinationName))
	{
		GlobalWarn->Logf("The static mind's script lacks a function of the mind it overrides");
		return false;
	}
	// Already present on the static mind itself: a repeated run adds nothing twice and reports
	// success.
	if (FindObject<UFunction>(StaticMind, "SeekCoverOnContact"))
		return true;
	if (!AddTickCallingNative(StaticMind, "NativeTickSM"))
		return false;
	AddEmptyOverride(StaticMind, "SeekCoverOnContact", "NewEnemy");
	UState* Own = MakeState(StaticMind, "InCombat", 0, InCombat);
	AddEmptyOverride(Own, DecideCombatDestinationName, nullptr);
	FPlainTestArchive Plain;
	// The state is linked before the class that contains it.
	Own->Link(Plain, 1);
	StaticMind->Link(Plain, 1);
	return !Plain.IsError;
}
