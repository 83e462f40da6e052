/*
 * Builds the bunker marker's script class and the HUD event that draws it, writing both functions
 * as bytecode through FScriptAssembler, and places one marker in a level. AddSampleObjectiveIcon
 * makes and links the class, adds the HUD's UpdateInspectors and writes the icon's defaults;
 * PlaceSampleObjectiveIcon finds that class by name and ties the placed icon to its beacon.
 * Drawing depends on that tie, since the HUD loop reaches an icon only through an enabled beacon's
 * MyInWorldIcon. So the class must exist before placing, and the beacon must already be among the
 * level's actors.
 */
#include "devkit/game/SampleObjectiveIcon.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "core/object/Class.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleMissionScript.h"
#include "devkit/level/MapActors.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Canvas.h"
#include "engine/level/Level.h"
#include "game/hud/WargameHUD.h"
#include "game/icons/InWorldIcon.h"
#include "game/props/LevelDressing.h"
#include "game/rules/MissionManager.h"

#include <cstring>

const char SampleObjectiveIconClassName[] = "BunkerObjectiveIcon";

namespace
{
	// The marker stands this high over the trigger's centre.
	constexpr float ObjectiveIconHeight = 64.f;

	// The unit icons' sheet (devkit/game/SampleUnitIcons.h), its marker in
	// gold.
	const FScriptDefault ObjectiveIconDefaults[] = {
		{SampleObjectiveIconClassName, "Icon",
			"(Texture=jexBase.UnitIconSheet,U=0,V=0,UL=16,VL=8,Color=(R=255,G=200,B=40,A=255),ScaleX=0.75,ScaleY=0.75,PivotX=0.5,PivotY=0.5)"},
	};

	// The wargame HUD's beacons, one slot each.
	constexpr INT HudBeaconSlots = (INT)(sizeof(((AWargameHUD*)nullptr)->Beacons) / sizeof(((AWargameHUD*)nullptr)->Beacons[0]));

	// event UpdateInspectors(Canvas C)
	// {
	//     local int i; local jexBeacons B; local InWorldIcon I;
	//     for (i = 0; i < 20; i++)
	//     {
	//         B = jexBeacons(Beacons[i]);
	//         if (B != None && B.bBeaconEnabled)
	//         {
	//             I = InWorldIcon(B.MyInWorldIcon);
	//             if (I != None)
	//                 I.DrawJEXHud(C, self, OverlayMode, false);
	//         }
	//     }
	// }
	// The HUD's icon pass leaves objective icons out: the HUD's script
	// draws the markers of its enabled beacons, in every view (in the
	// tactical view while no hint shows).
	bool AddBeaconIconDraw(UClass* HUD)
	{
		// An UpdateInspectors already on the HUD is kept and counts as success, so a second call
		// adds nothing.
		if (FindObject<UFunction>(HUD, "UpdateInspectors"))
			return true;
		UProperty* Beacons = FindScriptMember(HUD, "Beacons");
		UProperty* OverlayMode = FindScriptMember(HUD, "OverlayMode");
		UProperty* Enabled = FindScriptMember(AjexBeacons::GetClassObject(), "bBeaconEnabled");
		UProperty* BeaconIcon = FindScriptMember(AjexBeacons::GetClassObject(), "MyInWorldIcon");
		UFunction* Draw = FindObject<UFunction>(AInWorldIcon::GetClassObject(), "DrawJEXHud");
		// Tested before MakeFunction, so a missing member leaves no half-built event on the HUD
		// class.
		if (!Beacons || !OverlayMode || !Enabled || !BeaconIcon || !Draw)
		{
			GlobalWarn->Logf("The HUD's beacon markers lack a member");
			return false;
		}
		UFunction* F = MakeFunction(HUD, "UpdateInspectors", FF_Event);
		UProperty* C = AddGameParm(F, ObjectKind(), "C", 0, UCanvas::GetClassObject());
		UProperty* Index = AddGameLocal(F, IntKind(), "i");
		UProperty* B = AddGameLocal(F, ObjectKind(), "B", AjexBeacons::GetClassObject());
		UProperty* I = AddGameLocal(F, ObjectKind(), "I", AInWorldIcon::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Local(Index).Token(Tok::IntZero);
		// Top lies before the test, so every pass compares i again: with 20 slots, i = 19 still
		// runs the body and i = 20 leaves through Done.
		const INT Top = Code.Here();
		const INT Done = Code.JumpIfNotForward();
		Code.Native(GameNative::LessIntInt).Local(Index).IntConst(HudBeaconSlots).EndParms();
		// An empty slot or an object of another class casts to None, which the NoBeacon jump
		// catches before any member of B is read.
		Code.Token(Tok::Let).Local(B).Token(Tok::DynamicCast).Object(AjexBeacons::GetClassObject());
		Code.Token(Tok::ArrayElement).Local(Index).Instance(Beacons);
		const INT NoBeacon = IfLocalSet(Code, B);
		const INT Disabled = Code.JumpIfNotForward();
		EmitLocalMember(Code, B, Enabled);
		Code.Token(Tok::Let).Local(I).Token(Tok::DynamicCast).Object(AInWorldIcon::GetClassObject());
		EmitLocalMember(Code, B, BeaconIcon);
		const INT NoIcon = IfLocalSet(Code, I);
		Code.Token(Tok::Context).Local(I);
		const INT Call = Code.BeginMember(0);
		Code.FinalCall(Draw).Local(C).Token(Tok::Self).Instance(OverlayMode).Token(Tok::False).EndParms();
		Code.EndMember(Call);
		// All three skips land on the increment rather than at Done, so one empty or disabled slot
		// does not end the loop.
		Code.PatchHere(NoIcon);
		Code.PatchHere(Disabled);
		Code.PatchHere(NoBeacon);
		Code.Token(Tok::Let).Local(Index);
		Code.Native(GameNative::AddIntInt).Local(Index).Token(Tok::IntOne).EndParms();
		Code.Jump(Top);
		Code.PatchHere(Done);
		FinishGameScript(Code, F);
		return true;
	}
}

// event bool ShouldDrawForPlayer(Actor Player)
// {
//     local jexMissionMan M; local int i;
//     foreach AllActors(class'jexMissionMan', M) break;
//     if (M != None)
//         for (i = 0; i < M.Records.Length; i++)
//             if (M.Records[i].Name == "ReachBunker" && M.Records[i].Value == 2)
//                 return false;
//     return true;
// }
bool AddSampleObjectiveIcon(UObject* Package)
{
	// Each lookup passes null on to the next: Records must be an array, its element a struct, and
	// that struct must hold Name and Value. The single test below therefore covers every step.
	UProperty* Records = FindScriptMember(AjexMissionMan::GetClassObject(), "Records");
	auto* Array = Records && Records->IsA(UArrayProperty::GetClassObject()) ? (UArrayProperty*)Records : nullptr;
	UStructProperty* Element = Array ? Cast<UStructProperty>(Array->ElementProperty) : nullptr;
	UProperty* RecordName = Element ? FindScriptMember(Element->StructType, "Name") : nullptr;
	UProperty* RecordValue = Element ? FindScriptMember(Element->StructType, "Value") : nullptr;
	if (!RecordName || !RecordValue)
	{
		GlobalWarn->Logf("The bunker's objective marker lacks the mission manager's records");
		return false;
	}
	if (FindObject<UClass>(Package, SampleObjectiveIconClassName))
		return true;
	UClass* Class = MakeScriptClass(Package, SampleObjectiveIconClassName, AInWorldObjectiveIcon::GetClassObject());
	UFunction* F = MakeFunction(Class, "ShouldDrawForPlayer", FF_Event);
	// The emitted code never reads Player, so the answer is the same whoever looks.
	AddGameParm(F, ObjectKind(), "Player", 0, AActor::GetClassObject());
	AddGameReturn(F, BoolKind());
	UProperty* Manager = AddGameLocal(F, ObjectKind(), "M", AjexMissionMan::GetClassObject());
	UProperty* Index = AddGameLocal(F, IntKind(), "i");
	LinkFunction(F);
	FScriptAssembler Code;
	// The jump taken without a mission manager is patched to the final return, so the marker shows
	// then.
	const INT NoManager = EmitFindMissionManager(Code, Manager);
	Code.Token(Tok::Let).Local(Index).Token(Tok::IntZero);
	const INT Top = Code.Here();
	const INT Done = Code.JumpIfNotForward();
	// The bound is the array's length, read anew on each pass; an empty array fails at i = 0 and
	// goes to the final return.
	Code.Native(GameNative::LessIntInt).Local(Index);
	EmitLocalArrayLength(Code, Manager, Records);
	Code.EndParms();
	const INT Other = Code.JumpIfNotForward();
	Code.Native(NATIVE_EqualEqualStringString).Token(Tok::StructMember).Object(RecordName);
	EmitMissionRecord(Code, Manager, Records, Index);
	Code.StringConst(SampleBunkerObjectiveName).EndParms();
	const INT Open = Code.JumpIfNotForward();
	Code.Native(NATIVE_EqualEqualIntInt).Token(Tok::StructMember).Object(RecordValue);
	EmitMissionRecord(Code, Manager, Records, Index);
	Code.IntConst(SampleBunkerObjectiveValue).EndParms();
	// Reached only when one record passes both tests: with records (A, 2) and (ReachBunker, 1),
	// the first fails on its name, the second on its value, and the marker stays visible.
	Code.Return().Token(Tok::False);
	Code.PatchHere(Open);
	Code.PatchHere(Other);
	Code.Token(Tok::Let).Local(Index);
	Code.Native(GameNative::AddIntInt).Local(Index).Token(Tok::IntOne).EndParms();
	Code.Jump(Top);
	Code.PatchHere(Done);
	Code.PatchHere(NoManager);
	Code.Return().Token(Tok::True);
	FinishGameScript(Code, F);
	FinishScriptClass(Class);
	Class->Flags |= OF_Importable;
	FPlainTestArchive Plain;
	Class->Link(Plain, 1);
	// The chain stops at the first failure, so the defaults are written only once the class has
	// linked and the HUD's event is in place.
	return !Plain.IsError && AddBeaconIconDraw(AWargameHUD::GetClassObject()) &&
		ApplyScriptDefaults(Package, ObjectiveIconDefaults, (INT)(sizeof(ObjectiveIconDefaults) / sizeof(ObjectiveIconDefaults[0])));
}

void PlaceSampleObjectiveIcon(UObject* Package, ULevel* Level, ALevelInfo* Info)
{
	UClass* Class = FindObject<UClass>(UObject::CreatePackage(nullptr, "jexHUD"), SampleObjectiveIconClassName);
	if (!Class)
		return;
	auto* Icon = (AInWorldObjectiveIcon*)PlaceMapActor(
		Class, Package, Level, Info, "BunkerIcon0", SampleBunkerTriggerAt + FVector(0.f, 0.f, ObjectiveIconHeight));
	Icon->SetZone(0, 1);
	// The bunker's beacon has it for its icon, and it marks the beacon.
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (AjexBeacons* Beacon = Cast<AjexBeacons>(Level->Actors[i]); Beacon && strcmp(Beacon->GetName(), "BunkerBeacon0") == 0)
		{
			// Both directions are set: the HUD's event reaches the icon through the beacon, while
			// MarkedActor leads from the icon back to the beacon. Without a beacon of that name
			// the icon is placed, but UpdateInspectors does not reach it.
			Beacon->MyInWorldIcon = Icon;
			Icon->MarkedActor = Beacon;
		}
}
