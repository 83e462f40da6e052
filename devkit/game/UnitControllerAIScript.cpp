#include "devkit/game/UnitControllerAIScript.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/units/UnitControllerAI.h"

namespace
{
	// The defaults of both classes (the infantry class's default object
	// was made from its parent's before these are set).
	const TCHAR* const ControllerClassNames[] = {"UnitControllerAI", "UnitControllerAIInfantry"};
	const struct
	{
		const TCHAR* Property;
		const TCHAR* Value;
	} UnitControllerAIDefaults[] = {
		{"bHidden", "True"},
		{"RecoveryRates[0]", "0.5"},
		{"RecoveryRates[1]", "0.4"},
		{"RecoveryRates[2]", "0.3"},
		{"RecoveryRates[3]", "0.2"},
		{"SuppressedRecoveryRates[0]", "0.25"},
		{"SuppressedRecoveryRates[1]", "0.2"},
		{"SuppressedRecoveryRates[2]", "0.15"},
		{"SuppressedRecoveryRates[3]", "0.1"},
		{"EnemyUnitMemory", "15"},
		{"EnemyUnitSweepInterval", "2"},
		{"TimerInterval", "1"},
		{"IconHeight", "96"},
	};

	// event BeginPlay()
	// {
	//     SetTimer(TimerInterval, true);
	//     NotifyFormationCenterChange();   (the cache around the first destination)
	// }
	bool AddUnitBeginPlay(UClass* Class)
	{
		UProperty* Interval = FindScriptMember(Class, "TimerInterval");
		UFunction* CenterChange = FindObject<UFunction>(AUnitController::GetClassObject(), "NotifyFormationCenterChange");
		if (!Interval || Interval->GetOuter() != Class || !CenterChange)
			return false;
		// The base class's native is another package's: it is made
		// importable.
		CenterChange->SetFlags(OF_Importable);
		UFunction* F = MakeFunction(Class, "BeginPlay", FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Native(GameNative::SetTimer).Instance(Interval).Token(Tok::True).EndParms();
		Code.FinalCall(CenterChange).EndParms();
		FinishGameScript(Code, F);
		return true;
	}

	// event MemberSurprisedByAttacker(Pawn Attacker, Pawn Member)
	// {
	//     Super.MemberSurprisedByAttacker(Attacker, Member);   (its count)
	//     SuppressionLevel = FMax(SuppressionLevel, SurpriseSuppression);
	// }
	// (the soldiers surprised together put the unit at the surprise's level
	// once, not once each)
	bool AddSurprise(UClass* Class)
	{
		UProperty* Level = FindScriptMember(Class, "SuppressionLevel");
		UFunction* Above = FindParentFunction(Class, "MemberSurprisedByAttacker");
		if (!Level || !Above)
			return false;
		// The base class's event is another package's: it is made
		// importable.
		Above->SetFlags(OF_Importable);
		UFunction* F = MakeFunction(Class, "MemberSurprisedByAttacker", FF_Event);
		UProperty* Parms[2] = {AddGameParm(F, ObjectKind(), "Attacker", 0, APawn::GetClassObject()),
			AddGameParm(F, ObjectKind(), "Member", 0, APawn::GetClassObject())};
		LinkFunction(F);
		FScriptAssembler Code;
		EmitCallWithParms(Code, Above, Parms, 2);
		Code.Token(Tok::Let).Instance(Level).Native(GameNative::FMax).Instance(Level).FloatConst(SurpriseSuppression).EndParms();
		FinishGameScript(Code, F);
		return true;
	}

	// The waypoint the map holds back for its trigger (HeldWaypointName):
	// event Trigger(Actor Other, Pawn EventInstigator)
	// {
	//     if (HeldWaypoint == None) return;
	//     WaypointQueue[WaypointQueue.Length] = HeldWaypoint;
	//     HeldWaypoint = None;
	// }
	bool AddHeldWaypoint(UClass* Class)
	{
		UProperty* Queue = FindScriptMember(Class, "WaypointQueue");
		auto* Held = (UObjectProperty*)InsertScriptProperty(Class, "IgnoreSuppressionTime", ObjectKind(), HeldWaypointName, 0);
		if (!Queue || !Held)
			return false;
		Held->ObjectClass = UActorLite::GetClassObject();
		UFunction* F = MakeFunction(Class, "Trigger", FF_Event);
		AddGameParm(F, ObjectKind(), "Other", 0, AActor::GetClassObject());
		AddGameParm(F, ObjectKind(), "EventInstigator", 0, APawn::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		const INT None = IfSet(Code, [&] { Code.Instance(Held); });
		// An element written one past the end grows the array to hold it.
		Code.Token(Tok::Let).Token(Tok::DynArrayElement).Token(Tok::DynArrayLength).Instance(Queue).Instance(Queue).Instance(Held);
		Code.Token(Tok::Let).Instance(Held).Token(Tok::NoObject);
		Code.PatchHere(None);
		FinishGameScript(Code, F);
		return true;
	}
}

bool AddUnitControllerAIScript(UObject* Package)
{
	UClass* Class = AUnitControllerAI::GetClassObject();
	if (!Class || FindObject<UFunction>(Class, "Tick"))
		return Class != nullptr;
	if (!AddTickCallingNative(Class, "TickNative2") || !AddUnitBeginPlay(Class) || !AddSurprise(Class))
	{
		GlobalWarn->Logf("The unit AI controller's script lacks a member or function it needs");
		return false;
	}
	FPlainTestArchive Plain;
	Class->Link(Plain, 1);
	if (Plain.IsError)
		return false;
	UClass* Infantry = AUnitControllerAIInfantry::GetClassObject();
	FPlainTestArchive InfantryPlain;
	if (Infantry && !AddHeldWaypoint(Infantry))
		return false;
	if (Infantry)
		Infantry->Link(InfantryPlain, 1);
	if (InfantryPlain.IsError)
		return false;
	for (const TCHAR* Name : ControllerClassNames)
		for (const auto& D : UnitControllerAIDefaults)
		{
			const FScriptDefault Row = {Name, D.Property, D.Value};
			if (!ApplyScriptDefaults(Package, &Row, 1))
			{
				return false;
			}
		}
	return true;
}
