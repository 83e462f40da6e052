#include "devkit/game/SampleMissionScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "core/object/Class.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleMissionMessages.h"
#include "devkit/game/SampleMissionStory.h"
#include "devkit/level/MapActors.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/TriggerScript.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Triggers.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/rules/MissionManager.h"
#include "game/scripts/TriggeredScript.h"

const char SampleMissionScriptClassName[] = "BeachMissionScript";
const char SampleBunkerEventName[] = "BunkerReached";
const char SampleBunkerObjectiveName[] = "ReachBunker";

namespace
{
	constexpr float UnpauseStampFloor = 0.001f;
	static_assert(SampleRequestStampFloor - UnpauseStampFloor > 0.f, "an unpause stamp older than any request's");

	// Manager.Records[Index] as a variable.
	// function SetObjective(string ObjectiveName, int Value)
	// {
	//     local jexMissionMan M; local int i;
	//     foreach AllActors(class'jexMissionMan', M) break;
	//     if (M == None) return;
	//     for (i = 0; i < M.Records.Length; i++)
	//         if (M.Records[i].Name == ObjectiveName) break;
	//     if (i == M.Records.Length)
	//     {
	//         M.Records.Length = i + 1;
	//         M.Records[i].Name = ObjectiveName;
	//     }
	//     M.Records[i].Value = Value;
	// }
	// One record a name: a later change of the objective rewrites its value.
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
		Code.Token(Tok::Let).Local(Index).Token(Tok::IntZero);
		const INT Top = Code.Here();
		const INT Append = Code.JumpIfNotForward();
		Code.Native(NATIVE_LessIntInt).Local(Index);
		EmitLocalArrayLength(Code, Manager, M.Records);
		Code.EndParms();
		const INT Other = Code.JumpIfNotForward();
		Code.Native(NATIVE_EqualEqualStringString).Token(Tok::StructMember).Object(M.RecordName);
		EmitMissionRecord(Code, Manager, M.Records, Index);
		Code.Local(ObjectiveName).EndParms();
		const INT Found = Code.JumpForward();
		Code.PatchHere(Other);
		Code.Native(GameNative::PostIncrementInt).Local(Index).EndParms();
		Code.Jump(Top);
		Code.PatchHere(Append);
		Code.Token(Tok::Let);
		EmitLocalArrayLength(Code, Manager, M.Records);
		Code.Native(GameNative::AddIntInt).Local(Index).Token(Tok::IntOne).EndParms();
		Code.Token(Tok::Let).Token(Tok::StructMember).Object(M.RecordName);
		EmitMissionRecord(Code, Manager, M.Records, Index);
		Code.Local(ObjectiveName);
		Code.PatchHere(Found);
		Code.Token(Tok::Let).Token(Tok::StructMember).Object(M.RecordValue);
		EmitMissionRecord(Code, Manager, M.Records, Index);
		Code.Local(Value);
		Code.PatchHere(NoManager);
		FinishGameScript(Code, F);
		return F;
	}

	// The waits' questions: function float GetAbsoluteTime() { return
	// Level.TimeSeconds; } (the mission's time line is the level's), and
	// function bool IsMyVoiceOverFinished() { return true; } (the sample
	// mission speaks no voice-over).
	void AddTimeLineAnswers(UClass* Class, const FMissionMembers& M)
	{
		{
			UFunction* F = MakeFunction(Class, "GetAbsoluteTime", 0);
			AddGameReturn(F, FloatKind());
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Return();
			EmitLevelTime(Code, M);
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
	}

	// function ACTION_ConsoleCommand(string Command)
	// {
	//     local PlayerController PC;
	//     PC = Level.GetLocalPlayerController();
	//     if (PC != None) PC.ConsoleCommand(Command);
	// }
	UFunction* AddConsoleCommand(UClass* Class, const FMissionMembers& M)
	{
		UFunction* F = MakeFunction(Class, "ACTION_ConsoleCommand", 0);
		UProperty* Command = AddGameParm(F, UStrProperty::GetClassObject(), "Command");
		UProperty* PC = AddGameLocal(F, ObjectKind(), "PC", APlayerController::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		EmitLetLocalPlayerController(Code, M.Level, PC);
		const INT NoPlayer = IfLocalSet(Code, PC);
		Code.Token(Tok::Context).Local(PC);
		const INT Call = Code.BeginMember((BYTE)sizeof(FString));
		Code.FinalCall(M.ConsoleCommand).Local(Command).EndParms();
		Code.EndMember(Call);
		Code.PatchHere(NoPlayer);
		FinishGameScript(Code, F);
		return F;
	}

	// The checkpoint requests' answers, called by the service once a
	// request is half a second old:
	//     function ACTION_Save_KVO()
	//     {
	//         ACTION_ConsoleCommand("CHECKPOINT_SAVE_KVO");
	//         SaveRequestTime = 0;
	//         UnpauseRequestTime = FMax(Level.TimeSeconds - 1, 0.001);
	//     }
	// and ACTION_Load_KVO2 the same with the load. The unpause stamp lies a
	// second back, so the same service call lifts the pause it set: a
	// stamp of the paused level's time would never age. In the level's
	// first second that stamp would be 0 or less, which asks for nothing,
	// and the mission would stay paused for good: it is kept at
	// UnpauseStampFloor, which the request's own age (over half a second
	// after a stamp of at least SampleRequestStampFloor) leaves old enough.
	void AddCheckpointAnswer(UClass* Class, const FMissionMembers& M, UFunction* ConsoleCommand, const TCHAR* Name, const TCHAR* Command,
		UProperty* Request)
	{
		UFunction* F = MakeFunction(Class, Name, 0);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.FinalCall(ConsoleCommand).StringConst(Command).EndParms();
		Code.Token(Tok::Let).Instance(Request).FloatConst(0.f);
		Code.Token(Tok::Let).Instance(M.UnpauseRequestTime).Native(GameNative::FMax).Native(GameNative::SubtractFloatFloat);
		EmitLevelTime(Code, M);
		Code.FloatConst(1.f).EndParms().FloatConst(UnpauseStampFloor).EndParms();
		FinishGameScript(Code, F);
	}
}

bool FMissionMembers::Find(UClass* Script)
{
	Tag = FindScriptMember(AActor::GetClassObject(), "Tag");
	Level = FindScriptMember(AActor::GetClassObject(), "Level");
	TimeSeconds = FindScriptMember(ALevelInfo::GetClassObject(), "TimeSeconds");
	SavedTag = FindScriptMember(Script, "SavedTag");
	SaveRequestTime = FindScriptMember(Script, "SaveRequestTime");
	LoadRequestTime = FindScriptMember(Script, "LoadRequestTime");
	UnpauseRequestTime = FindScriptMember(Script, "UnpauseRequestTime");
	Records = FindScriptMember(AjexMissionMan::GetClassObject(), "Records");
	UArrayProperty* Array = Records && Records->IsA(UArrayProperty::GetClassObject()) ? (UArrayProperty*)Records : nullptr;
	UStructProperty* Element = Array ? Cast<UStructProperty>(Array->ElementProperty) : nullptr;
	RecordName = Element ? FindScriptMember(Element->StructType, "Name") : nullptr;
	RecordValue = Element ? FindScriptMember(Element->StructType, "Value") : nullptr;
	NativeTickTS = FindObject<UFunction>(Script, "NativeTickTS");
	WaitForEvent = FindObject<UFunction>(Script, "ACTION_WaitForEvent");
	SetAlwaysTick = FindObject<UFunction>(Script, "ACTION_SetAlwaysTick");
	ConsoleCommand = FindObject<UFunction>(APlayerController::GetClassObject(), "ConsoleCommand");
	OpenMenu = FindObject<UFunction>(APlayerController::GetClassObject(), "AOpenMenu");
	return Tag && Level && TimeSeconds && SavedTag && SaveRequestTime && LoadRequestTime && UnpauseRequestTime && RecordName && RecordValue &&
		NativeTickTS && WaitForEvent && SetAlwaysTick && ConsoleCommand && OpenMenu;
}

void EmitLevelTime(FScriptAssembler& Code, const FMissionMembers& M)
{
	EmitMemberOf(
		Code, [&] { Code.Instance(M.Level); }, M.TimeSeconds);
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
	FMissionListener Listener;
	if (!AddMissionListenerMembers(Class, Listener))
		return false;

	// event Tick(float DeltaTime) { NativeTickTS(DeltaTime); (the posted
	// messages handed out: devkit/game/SampleMissionMessages.h) }
	{
		UFunction* F = MakeFunction(Class, "Tick", FF_Event);
		UProperty* DeltaTime = AddGameParm(F, FloatKind(), "DeltaTime");
		LinkFunction(F);
		FScriptAssembler Code;
		EmitCallWithParms(Code, M.NativeTickTS, &DeltaTime, 1);
		EmitDistributeMessages(Code, Listener, M.Tag);
		FinishGameScript(Code, F);
	}
	// event BeginPlay() { ACTION_SetAlwaysTick(true); (it joins the
	// message manager's listeners) }: the service runs while the mission
	// stands paused, so that it can lift the pause.
	{
		UFunction* F = MakeFunction(Class, "BeginPlay", FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.FinalCall(M.SetAlwaysTick).Token(Tok::True).EndParms();
		EmitJoinListeners(Code, Listener);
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
	M.SetObjective = AddSetObjective(Class, M);
	AddTimeLineAnswers(Class, M);
	UFunction* ConsoleCommand = AddConsoleCommand(Class, M);
	AddCheckpointAnswer(Class, M, ConsoleCommand, "ACTION_Save_KVO", "CHECKPOINT_SAVE_KVO", M.SaveRequestTime);
	AddCheckpointAnswer(Class, M, ConsoleCommand, "ACTION_Load_KVO2", "CHECKPOINT_LOAD_KVO", M.LoadRequestTime);
	if (!AddSampleMissionStory(Class, M, Listener))
		return false;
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
	AActor* Script = PlaceMapActor(Class, Package, Level, Info, SampleMissionScriptTag, SampleMissionScriptAt);
	// Its messages are addressed to its tag.
	Script->Tag = FName(SampleMissionScriptTag, FNAME_Add);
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

void EmitWaitSeconds(FScriptAssembler& Code, UFunction* WaitForTime, UFunction* GetAbsoluteTime, float Seconds)
{
	Code.FinalCall(WaitForTime).Native(GameNative::AddFloatFloat);
	Code.FinalCall(GetAbsoluteTime).EndParms();
	Code.FloatConst(Seconds).EndParms().EndParms();
}

void EmitShowObjective(FScriptAssembler& Code, UFunction* Show, const char* Record, const char* Text, unsigned char Kind, float Duration)
{
	Code.FinalCall(Show).StringConst(Record).StringConst(Text).ByteConst(Kind).FloatConst(Duration).EndParms();
}
