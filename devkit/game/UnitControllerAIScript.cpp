#include "devkit/game/UnitControllerAIScript.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/units/UnitControllerAI.h"

namespace
{
	const FScriptDefault UnitControllerAIDefaults[] = {
		{"UnitControllerAI", "bHidden", "True"},
		{"UnitControllerAI", "RecoveryRates[0]", "0.5"},
		{"UnitControllerAI", "RecoveryRates[1]", "0.4"},
		{"UnitControllerAI", "RecoveryRates[2]", "0.3"},
		{"UnitControllerAI", "RecoveryRates[3]", "0.2"},
		{"UnitControllerAI", "SuppressedRecoveryRates[0]", "0.25"},
		{"UnitControllerAI", "SuppressedRecoveryRates[1]", "0.2"},
		{"UnitControllerAI", "SuppressedRecoveryRates[2]", "0.15"},
		{"UnitControllerAI", "SuppressedRecoveryRates[3]", "0.1"},
		{"UnitControllerAI", "EnemyUnitMemory", "15"},
		{"UnitControllerAI", "EnemyUnitSweepInterval", "2"},
		{"UnitControllerAI", "TimerInterval", "1"},
		{"UnitControllerAI", "IconHeight", "96"},
	};

	// event Tick(float DeltaTime) { TickNative2(DeltaTime); }
	bool AddTick(UClass* Class)
	{
		UFunction* Native = FindObject<UFunction>(Class, "TickNative2");
		if (!Native)
			return false;
		UFunction* F = MakeFunction(Class, "Tick", FF_Event);
		UProperty* Delta = AddGameParm(F, FloatKind(), "DeltaTime");
		LinkFunction(F);
		FScriptAssembler Code;
		Code.FinalCall(Native).Local(Delta).EndParms();
		FinishGameScript(Code, F);
		return true;
	}

	// event BeginPlay() { SetTimer(TimerInterval, true); }
	bool AddBeginPlay(UClass* Class)
	{
		UProperty* Interval = FindScriptMember(Class, "TimerInterval");
		if (!Interval || Interval->GetOuter() != Class)
			return false;
		UFunction* F = MakeFunction(Class, "BeginPlay", FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Native(GameNative::SetTimer).Instance(Interval).Token(Tok::True).EndParms();
		FinishGameScript(Code, F);
		return true;
	}

	// event MemberSurprisedByAttacker(Pawn Attacker, Pawn Member)
	// {
	//     SuppressionLevel += SurpriseSuppression;   (as SuppressionLevel = SuppressionLevel + ...)
	// }
	bool AddSurprise(UClass* Class)
	{
		UProperty* Level = FindScriptMember(Class, "SuppressionLevel");
		if (!Level)
			return false;
		UFunction* F = MakeFunction(Class, "MemberSurprisedByAttacker", FF_Event);
		AddGameParm(F, ObjectKind(), "Attacker", 0, APawn::GetClassObject());
		AddGameParm(F, ObjectKind(), "Member", 0, APawn::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Instance(Level).Native(GameNative::AddFloatFloat).Instance(Level).FloatConst(SurpriseSuppression).EndParms();
		FinishGameScript(Code, F);
		return true;
	}
}

bool AddUnitControllerAIScript(UObject* Package)
{
	UClass* Class = AUnitControllerAI::GetClassObject();
	if (!Class || FindObject<UFunction>(Class, "Tick"))
		return Class != nullptr;
	if (!AddTick(Class) || !AddBeginPlay(Class) || !AddSurprise(Class))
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
	if (Infantry)
		Infantry->Link(InfantryPlain, 1);
	return !InfantryPlain.IsError &&
		ApplyScriptDefaults(Package, UnitControllerAIDefaults, (INT)(sizeof(UnitControllerAIDefaults) / sizeof(UnitControllerAIDefaults[0])));
}
