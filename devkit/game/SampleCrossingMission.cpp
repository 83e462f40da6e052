/*
 * Builds the tank map's mission as a script class over the sample mission's and places it on the
 * map with its game class and mission manager. AddSampleCrossingMission has to run first, and
 * itself needs TriggeredScript and the sample mission's class in the package; placing does nothing
 * when the mission class isn't found. In play, the mission's single state shows the objective,
 * checks the Panzer at intervals and, once it is down, records the win and opens the menu.
 */
#include "devkit/game/SampleCrossingMission.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "core/object/Class.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/GameplayScript.h"
#include "devkit/game/SampleBunkerBeacon.h"
#include "devkit/game/SampleMissionScript.h"
#include "devkit/game/SampleMissionStory.h"
#include "devkit/level/MapActors.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Pawn.h"
#include "game/rules/MissionManager.h"
#include "game/vehicles/Tank.h"

const char SampleCrossingMissionClassName[] = "CrossingMissionScript";
const char SampleCrossingObjectiveName[] = "DestroyPanzer";
const char SampleCrossingObjectiveText[] = "Destroy the Panzer";
const char SampleCrossingGameClassName[] = "SampleCrossingGame";

namespace
{
	constexpr FVector CrossingMissionAt(200.f, 400.f, 200.f);

	// Holds what the emitted code refers to. Find must have answered true before any of it is
	// used, since the emitters don't test for null.
	struct FCrossingMissionMembers
	{
		UProperty* Level = nullptr;
		UProperty* Health = nullptr;
		UFunction* Show = nullptr;
		UFunction* SetObjective = nullptr;
		UFunction* OpenMenu = nullptr;
		UFunction* GetAbsoluteTime = nullptr;
		UFunction* WaitForTime = nullptr;

		bool Find(UClass* Mission, UClass* Triggered)
		{
			Level = FindScriptMember(AActor::GetClassObject(), "Level");
			Health = FindScriptMember(APawn::GetClassObject(), "Health");
			Show = FindObject<UFunction>(Mission, "ShowObjective");
			SetObjective = FindObject<UFunction>(Mission, "SetObjective");
			OpenMenu = FindObject<UFunction>(Mission, "OpenMissionMenu");
			GetAbsoluteTime = FindObject<UFunction>(Mission, "GetAbsoluteTime");
			// Looked up in TriggeredScript, not in the mission's class as the other functions are.
			WaitForTime = FindObject<UFunction>(Triggered, "WaitForAbsoluteTime");
			// PlayerIsDead is required but not kept: no code here enters it, yet the new class
			// inherits it to handle the player's death.
			return Level && Health && Show && SetObjective && OpenMenu && GetAbsoluteTime && WaitForTime &&
				FindObject<UState>(Mission, "PlayerIsDead");
		}
	};

	// "return Of.Health >= 1;"
	template<class FEmit> void EmitReturnAlive(FScriptAssembler& Code, const FCrossingMissionMembers& C, FEmit&& EmitPawn)
	{
		// The operator comes before its two operands, and EndParms closes the call. Health 1
		// counts as alive, 0 or less as dead.
		Code.Return().Native(GameNative::GreaterEqualIntInt);
		EmitMemberOf(Code, EmitPawn, C.Health);
		Code.Token(Tok::IntOne).EndParms();
	}

	UFunction* AddPanzerStanding(UClass* Class, const FCrossingMissionMembers& C, UProperty* Panzer)
	{
		UFunction* F = MakeFunction(Class, "PanzerStanding", 0);
		AddGameReturn(F, BoolKind());
		LinkFunction(F);
		FScriptAssembler Code;
		// A Panzer that is None jumps past the health test to "return false", so a missing tank
		// counts as destroyed and its Health is never read.
		const INT Gone = IfSet(Code, [&] { Code.Instance(Panzer); });
		EmitReturnAlive(Code, C, [&] { Code.Instance(Panzer); });
		Code.PatchHere(Gone);
		Code.Return().Token(Tok::False);
		FinishGameScript(Code, F);
		return F;
	}

	// "WaitForAbsoluteTime(GetAbsoluteTime() + Seconds);"
	void EmitWaitSeconds(FScriptAssembler& Code, const FCrossingMissionMembers& C, float Seconds)
	{
		EmitWaitSeconds(Code, C.WaitForTime, C.GetAbsoluteTime, Seconds);
	}

	void EmitShowObjective(FScriptAssembler& Code, const FCrossingMissionMembers& C, BYTE Kind, float Duration)
	{
		EmitShowObjective(Code, C.Show, SampleCrossingObjectiveName, SampleCrossingObjectiveText, Kind, Duration);
	}

	// class SampleCrossingGame extends GameInfo, with the story rules'
	// mark of the player's death in its Killed; the level plays it.
	void SetCrossingGame(UObject* Package, ALevelInfo* Info)
	{
		// A game class already in the package is used again. If a new one can't get its Killed
		// event, the function returns early and the level's DefaultGameClass is left as it was.
		UClass* Game = FindObject<UClass>(Package, SampleCrossingGameClassName);
		if (!Game)
		{
			Game = MakeScriptClass(Package, SampleCrossingGameClassName, AGameInfo::GetClassObject());
			if (!AddPlayerDeathKilled(Game))
			{
				GlobalWarn->Logf("The tank map's game lacks a member of the engine's");
				return;
			}
			FinishScriptClass(Game);
			Game->Flags |= OF_Importable;
		}
		// The level keeps the game as text, in the form Package.Class, so this must follow the
		// class's name and package.
		Info->DefaultGameClass = FString::Printf("%s.%s", Package->GetName(), SampleCrossingGameClassName);
	}
}

bool AddSampleCrossingMission(UObject* Package)
{
	UClass* Triggered = FindObject<UClass>(Package, "TriggeredScript");
	UClass* Beach = FindObject<UClass>(Package, SampleMissionScriptClassName);
	FCrossingMissionMembers C;
	// Find comes last in the test, so it runs only when both classes are there.
	if (!Triggered || !Beach || !C.Find(Beach, Triggered))
	{
		GlobalWarn->Logf("The tank map's mission lacks a member of the sample mission's or the pawn's");
		return false;
	}
	if (FindObject<UClass>(Package, SampleCrossingMissionClassName))
		return true;
	UClass* Class = MakeScriptClass(Package, SampleCrossingMissionClassName, Beach);
	auto* Panzer = (UObjectProperty*)AddScriptProperty(Class, ObjectKind(), "Panzer");
	Panzer->ObjectClass = APawn::GetClassObject();
	UFunction* PanzerStanding = AddPanzerStanding(Class, C, Panzer);

	FScriptAssembler Code;
	EmitShowObjective(Code, C, SampleObjectiveOpen, 0.f);
	// The loop starts with the wait, not the test. The wait hands control back to the engine on
	// each pass; without it the state would spin within a single frame for as long as the Panzer
	// stood.
	const INT Watch = Code.Here();
	EmitWaitSeconds(Code, C, SampleCrossingWatchSeconds);
	// While PanzerStanding answers true, the code falls through to the jump back to Watch; the
	// first false leads on to Down.
	const INT Down = Code.JumpIfNotForward();
	Code.FinalCall(PanzerStanding).EndParms();
	Code.Jump(Watch);
	Code.PatchHere(Down);
	EmitShowObjective(Code, C, SampleObjectiveCompleted, SampleObjectivePanelSeconds);
	// Waits as long as the completed objective is shown, so the menu doesn't open over it.
	EmitWaitSeconds(Code, C, SampleObjectivePanelSeconds);
	// The win is recorded before the menu opens.
	Code.FinalCall(C.SetObjective).StringConst(SampleMissionRecordName).IntConst(SampleMissionWon).EndParms();
	Code.FinalCall(C.OpenMenu).IntConst(MenuWon).EndParms();
	MakeStartingState(Class, "Crossing", Code);
	FinishScriptClass(Class);
	Class->Flags |= OF_Importable;
	return true;
}

void PlaceSampleCrossingMission(UObject* Package, ULevel* Level, ALevelInfo* Info, ATank* Panzer)
{
	// The class is sought in the package jexScripted, not in the map's own Package, which takes
	// only the placed actors.
	UClass* Class = FindObject<UClass>(UObject::CreatePackage(nullptr, "jexScripted"), SampleCrossingMissionClassName);
	if (!Class)
		return;
	AActor* Mission = PlaceMapActor(Class, Package, Level, Info, "CrossingMission0", CrossingMissionAt);
	Mission->SetZone(0, 1);
	// Without this reference PanzerStanding would answer false at the first check, and the mission
	// would be won at once.
	SetScriptObjectMember(Mission, "Panzer", Panzer);
	// Its death state follows the level's flag, which the map's game sets
	// when the player is killed.
	SetCrossingGame(Package, Info);
	// The crossing's game spawns no mission manager: the map holds the one
	// that keeps the objectives' records.
	PlaceMapActor(AjexMissionMan::GetClassObject(), Package, Level, Info, "MissionMan0", CrossingMissionAt + FVector(0.f, 64.f, 0.f))->SetZone(0, 1);
}
