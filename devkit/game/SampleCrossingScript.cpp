/*
 * Builds a script class whose starting state takes a tank through a fixed chain of waits and
 * orders, and places an actor of it. The class's variables join the two halves:
 * AddSampleCrossingScript declares them and emits code that reads them, and
 * PlaceSampleCrossingScript fills them in by name. The class has to be built first, and the path
 * nodes have to be in the map before the actor is placed.
 */
#include "devkit/game/SampleCrossingScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "core/object/Class.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/level/MapActors.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/vehicles/Tank.h"

const char SampleCrossingScriptClassName[] = "SampleCrossingScript";
const char SampleCrossingArrivalText[] = "Sherman0 arrived at TankPath3";

namespace
{
	constexpr FVector CrossingScriptAt(200.f, 200.f, 200.f);
}

bool AddSampleCrossingScript(UObject* Package)
{
	UClass* Base = FindObject<UClass>(Package, "TriggeredScript");
	UProperty* Controller = FindScriptMember(APawn::GetClassObject(), "Controller");
	UProperty* FocalPoint = FindScriptMember(AController::GetClassObject(), "FocalPoint");
	UProperty* Location = FindScriptMember(AActor::GetClassObject(), "Location");
	UFunction* MoveWait = Base ? FindObject<UFunction>(Base, "ACTION_WaitForTankMoveTo") : nullptr;
	UFunction* RotateWait = Base ? FindObject<UFunction>(Base, "ACTION_WaitForTankRotateToward") : nullptr;
	UFunction* FollowPath = Base ? FindObject<UFunction>(Base, "ACTION_VehicleFollowPath") : nullptr;
	// Base needs no test of its own: without it the three actions are null.
	if (!Controller || !FocalPoint || !Location || !MoveWait || !RotateWait || !FollowPath)
	{
		GlobalWarn->Logf("The tank map's script lacks a member of the triggered script's, the pawn's or the controller's");
		return false;
	}
	if (FindObject<UClass>(Package, SampleCrossingScriptClassName))
		return true;
	UClass* Class = MakeScriptClass(Package, SampleCrossingScriptClassName, Base);
	auto AddObject = [&](const TCHAR* Name, UClass* Of) {
		auto* P = (UObjectProperty*)AddScriptProperty(Class, ObjectKind(), Name);
		P->ObjectClass = Of;
		return P;
	};
	UProperty* Tank = AddObject("Tank", APawn::GetClassObject());
	UProperty* DriveGoal = AddObject("DriveGoal", AActor::GetClassObject());
	UProperty* PathEnd = AddObject("PathEnd", AActor::GetClassObject());
	UProperty* FaceAt = AddObject("FaceAt", AActor::GetClassObject());
	UProperty* PathTags = AddArrayProperty(Class, "PathTags", NameKind());

	FScriptAssembler Code;
	Code.FinalCall(MoveWait).Instance(Tank).Instance(DriveGoal).EndParms();
	Code.FinalCall(FollowPath).Instance(Tank).Instance(PathTags).EndParms();
	// The last leg, from (1500, 2350) to (800, 2300), is about 702 units, so a tank at the second
	// node is still outside the wait's 600.
	Code.FinalCall(MoveWait).Instance(Tank).Instance(PathEnd).EndParms();
	// Tank.Controller.FocalPoint = FaceAt.Location;
	Code.Token(Tok::Let);
	// Let takes its target first and the value second. The location is copied once, before the
	// rotate wait that depends on it, so a later move of FaceAt is not followed.
	EmitMemberOf(
		Code, [&] { EmitMemberOf(
						Code, [&] { Code.Instance(Tank); }, Controller); }, FocalPoint);
	EmitMemberOf(
		Code, [&] { Code.Instance(FaceAt); }, Location);
	Code.FinalCall(RotateWait).Instance(Tank).EndParms();
	Code.Native(WarnNative).StringConst(SampleCrossingArrivalText).EndParms();
	MakeStartingState(Class, "Drive", Code);
	FinishScriptClass(Class);
	// The map's package holds an actor of this class and has to be able to import it.
	Class->Flags |= OF_Importable;
	return true;
}

const char* SampleCrossingPathNodeName(int Index)
{
	static const char* const Names[SampleCrossingPathNodes] = {"PathNodeT1", "PathNodeT2", "PathNodeT3"};
	// An index outside 0 to 2 gives an empty string, not null.
	return Index >= 0 && Index < SampleCrossingPathNodes ? Names[Index] : "";
}

const char* SampleCrossingPathTag(int Index)
{
	static const char* const Tags[SampleCrossingPathNodes] = {"TankPath1", "TankPath2", "TankPath3"};
	return Index >= 0 && Index < SampleCrossingPathNodes ? Tags[Index] : "";
}

void PlaceSampleCrossingScript(UObject* Package, ULevel* Level, ALevelInfo* Info, ATank* Sherman, ATank* Panzer)
{
	// Looked up in the scripted-event package, where the class was built; Package is the map's.
	UClass* Class = FindObject<UClass>(UObject::CreatePackage(nullptr, "jexScripted"), SampleCrossingScriptClassName);
	UProperty* PathTags = Class ? FindScriptMember(Class, "PathTags") : nullptr;
	if (!PathTags)
		return;
	AActor* Script = PlaceMapActor(Class, Package, Level, Info, "CrossingScript0", CrossingScriptAt);
	Script->SetZone(0, 1);
	auto Set = [Script, Class](const TCHAR* Name, UObject* Value) {
		// The variables have no C++ fields, so the pointer is written at the property's offset. No
		// type is checked, and a name the class lacks is skipped.
		if (UProperty* P = FindScriptMember(Class, Name))
			*(UObject**)((BYTE*)Script + P->Offset) = Value;
	};
	Set("Tank", Sherman);
	Set("DriveGoal", FindObject<AActor>(Package, "PathNodeGoal"));
	Set("PathEnd", FindObject<AActor>(Package, SampleCrossingPathNodeName(SampleCrossingPathNodes - 1)));
	Set("FaceAt", Panzer);
	auto* Tags = (TArray<FName>*)((BYTE*)Script + PathTags->Offset);
	// The array's order is the driving order. FNAME_Add enters a tag in the name table when it is
	// new.
	for (int i = 0; i < SampleCrossingPathNodes; i++)
		Tags->AddItem(FName(SampleCrossingPathTag(i), FNAME_Add));
}
