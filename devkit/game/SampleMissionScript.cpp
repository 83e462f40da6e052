#include "devkit/game/SampleMissionScript.h"
#include "core/base/CoreGlobals.h"
#include "core/object/Class.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/level/MapActors.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/TriggerScript.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Triggers.h"
#include "engine/pawn/Pawn.h"
#include "game/rules/MissionManager.h"
#include "game/scripts/TriggeredScript.h"

const char SampleMissionScriptClassName[] = "BeachMissionScript";
const char SampleBunkerEventName[] = "BunkerReached";
const char SampleBunkerObjectiveName[] = "ReachBunker";

namespace
{
	struct FMissionMembers
	{
		UProperty* Tag = nullptr;
		UProperty* SavedTag = nullptr;
		UProperty* Records = nullptr;
		UProperty* RecordName = nullptr;
		UProperty* RecordValue = nullptr;
		UFunction* NativeTickTS = nullptr;
		UFunction* WaitForEvent = nullptr;

		bool Find(UClass* Script)
		{
			Tag = FindScriptMember(AActor::GetClassObject(), "Tag");
			SavedTag = FindScriptMember(Script, "SavedTag");
			Records = FindScriptMember(AjexMissionMan::GetClassObject(), "Records");
			UArrayProperty* Array = Records && Records->IsA(UArrayProperty::GetClassObject()) ? (UArrayProperty*)Records : nullptr;
			UStructProperty* Element = Array ? Cast<UStructProperty>(Array->ElementProperty) : nullptr;
			RecordName = Element ? FindScriptMember(Element->StructType, "Name") : nullptr;
			RecordValue = Element ? FindScriptMember(Element->StructType, "Value") : nullptr;
			NativeTickTS = FindObject<UFunction>(Script, "NativeTickTS");
			WaitForEvent = FindObject<UFunction>(Script, "ACTION_WaitForEvent");
			return Tag && SavedTag && RecordName && RecordValue && NativeTickTS && WaitForEvent;
		}
	};

	// Manager.Records[Index] as a variable.
	// function SetObjective(string ObjectiveName, int Value)
	// {
	//     local jexMissionMan M; local int i;
	//     foreach AllActors(class'jexMissionMan', M) break;
	//     if (M == None) return;
	//     i = M.Records.Length;
	//     M.Records.Length = i + 1;
	//     M.Records[i].Name = ObjectiveName;
	//     M.Records[i].Value = Value;
	// }
	UFunction* AddSetObjective(UClass* Class, const FMissionMembers& M)
	{
		UFunction* F = MakeFunction(Class, "SetObjective", 0);
		UProperty* ObjectiveName = AddGameParm(F, UStrProperty::GetClassObject(), "ObjectiveName");
		UProperty* Value = AddGameParm(F, IntKind(), "Value");
		UProperty* Manager = AddGameLocal(F, ObjectKind(), "M", AjexMissionMan::GetClassObject());
		UProperty* Index = AddGameLocal(F, IntKind(), "i");
		LinkFunction(F);
		FScriptAssembler Code;
		const INT NoManager = EmitFindMissionManager(Code, Manager);
		Code.Token(Tok::Let).Local(Index);
		EmitLocalArrayLength(Code, Manager, M.Records);
		Code.Token(Tok::Let);
		EmitLocalArrayLength(Code, Manager, M.Records);
		Code.Native(GameNative::AddIntInt).Local(Index).Token(Tok::IntOne).EndParms();
		Code.Token(Tok::Let).Token(Tok::StructMember).Object(M.RecordName);
		EmitMissionRecord(Code, Manager, M.Records, Index);
		Code.Local(ObjectiveName);
		Code.Token(Tok::Let).Token(Tok::StructMember).Object(M.RecordValue);
		EmitMissionRecord(Code, Manager, M.Records, Index);
		Code.Local(Value);
		Code.PatchHere(NoManager);
		FinishGameScript(Code, F);
		return F;
	}
}

namespace
{
	// The waits' questions: function float GetAbsoluteTime() { return
	// Level.TimeSeconds; } (the mission's time line is the level's), and
	// function bool IsMyVoiceOverFinished() { return true; } (the sample
	// mission speaks no voice-over).
	bool AddTimeLineAnswers(UClass* Class)
	{
		UProperty* Level = FindScriptMember(AActor::GetClassObject(), "Level");
		UProperty* TimeSeconds = FindScriptMember(ALevelInfo::GetClassObject(), "TimeSeconds");
		if (!Level || !TimeSeconds)
			return false;
		{
			UFunction* F = MakeFunction(Class, "GetAbsoluteTime", 0);
			AddGameReturn(F, FloatKind());
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Return();
			EmitMemberOf(
				Code, [&] { Code.Instance(Level); }, TimeSeconds);
			FinishGameScript(Code, F);
		}
		{
			UFunction* F = MakeFunction(Class, "IsMyVoiceOverFinished", 0);
			AddGameReturn(F, BoolKind());
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Return().Token(Tok::True);
			FinishGameScript(Code, F);
		}
		return true;
	}
}

bool AddSampleMissionScript(UObject* Package)
{
	UClass* Base = FindObject<UClass>(Package, "TriggeredScript");
	FMissionMembers M;
	if (!Base || !M.Find(Base))
	{
		GlobalWarn->Logf("The sample mission's script lacks a member of the triggered script's");
		return false;
	}
	if (FindObject<UClass>(Package, SampleMissionScriptClassName))
		return true;
	UClass* Class = MakeScriptClass(Package, SampleMissionScriptClassName, Base);

	// event Tick(float DeltaTime) { NativeTickTS(DeltaTime); }
	{
		UFunction* F = MakeFunction(Class, "Tick", FF_Event);
		UProperty* DeltaTime = AddGameParm(F, FloatKind(), "DeltaTime");
		LinkFunction(F);
		FScriptAssembler Code;
		EmitCallWithParms(Code, M.NativeTickTS, &DeltaTime, 1);
		FinishGameScript(Code, F);
	}
	// event Trigger(Actor Other, Pawn EventInstigator) { Tag = SavedTag; }
	{
		UFunction* F = MakeFunction(Class, "Trigger", FF_Event);
		AddGameParm(F, ObjectKind(), "Other", 0, AActor::GetClassObject());
		AddGameParm(F, ObjectKind(), "EventInstigator", 0, APawn::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Instance(M.Tag).Instance(M.SavedTag);
		FinishGameScript(Code, F);
	}
	UFunction* SetObjective = AddSetObjective(Class, M);
	if (!AddTimeLineAnswers(Class))
		return false;

	// state Mission
	// {
	// Begin:
	//     ACTION_WaitForEvent('BunkerReached');
	//     SetObjective("ReachBunker", 2);
	// }
	FScriptAssembler Code;
	Code.FinalCall(M.WaitForEvent).NameConst(SampleBunkerEventName).EndParms();
	Code.FinalCall(SetObjective).StringConst(SampleBunkerObjectiveName).IntConst(SampleBunkerObjectiveValue).EndParms();
	MakeStartingState(Class, "Mission", Code);
	FinishScriptClass(Class);
	Class->Flags |= OF_Importable;
	return true;
}

void PlaceSampleMissionScript(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	UClass* Class = FindObject<UClass>(UObject::CreatePackage(nullptr, "jexScripted"), SampleMissionScriptClassName);
	UProperty* Event = FindScriptMember(ATrigger::GetClassObject(), TriggerEventMemberName);
	if (!Class || !Event)
		return;
	AActor* Script = PlaceMapActor(Class, Package, Level, Info, "MissionScript0", SampleMissionScriptAt);
	Script->SetZone(0, 1);

	auto* Bunker = (ATrigger*)PlaceMapActor(ATrigger::GetClassObject(), Package, Level, Info, "BunkerTrigger0", SampleBunkerTriggerAt);
	Bunker->TriggerType = ATrigger::TT_PlayerProximity;
	Bunker->CollisionRadius = SampleBunkerTriggerRadius;
	Bunker->CollisionHeight = SampleBunkerTriggerHeight;
	// It blocks nothing; a pawn's move finds it through its swept check.
	Bunker->ActorFlags4 &= ~(AActor::bBlockActors | AActor::bBlockPlayers | AActor::bBlockRayTraces | AActor::bBlockExtentTraces);
	Bunker->ActorFlags4 |= AActor::bCollideActors | AActor::bBlockExtentTraces;
	*(FName*)((BYTE*)Bunker + Event->Offset) = FName(SampleBunkerEventName, FNAME_Add);
	Bunker->SetZone(0, 1);
}

int EmitFindMissionManager(FScriptAssembler& Code, UProperty* Manager)
{
	Code.ForEach([&] { Code.Native(GameNative::AllActors).ObjectConst(AjexMissionMan::GetClassObject()).Local(Manager).EndParms(); },
		[&] { Code.BreakForEach(); });
	return IfLocalSet(Code, Manager);
}

void EmitMissionRecord(FScriptAssembler& Code, UProperty* Manager, UProperty* Records, UProperty* Index)
{
	Code.Token(Tok::Context).Local(Manager);
	const INT Hole = Code.BeginMember((BYTE)Records->ElementBytes);
	Code.Token(Tok::DynArrayElement).Local(Index).Instance(Records);
	Code.EndMember(Hole);
}
