/*
 * Adds natives, script-bodied events and default values to a handful of game classes whose C++
 * side already exists. The entry point first looks up the structs the parameter lists need and
 * gives up before adding anything if one is absent. Helpers then declare the natives and assemble
 * bytecode for the events, after which the changed classes are linked again and the defaults
 * applied. Natives are declared on every run, while an event is built only when its class does not
 * have it yet.
 */
#include "devkit/game/JexBasePropsScript.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/Actor.h"
#include "engine/pawn/Pawn.h"
#include "engine/render/Material.h"
#include "game/effects/Impacts.h"
#include "game/props/LevelDressing.h"
#include "game/props/OracleCamera.h"
#include "game/props/SmallActors.h"
#include "game/props/VoiceType.h"

namespace
{
	void AddOracleCameraScript(UStruct* Vector)
	{
		UClass* Camera = UOracleCamera::GetClassObject();
		AddGameNative(Camera, "TraceTerrain", [&](UFunction* F) {
			// The out parameter is declared before the input, because the order of these calls is
			// the order in which the native reads its parameters.
			AddStructProperty(F, "HitLocation", Vector, PF_Parm | PF_OutParm);
			AddStructProperty(F, "Location", Vector, PF_Parm);
			AddGameReturn(F, BoolKind());
		});
		AddGameNative(Camera, "PS2StartDesaturate", [](UFunction*) {});
		AddGameNative(Camera, "PS2SetDesaturate", [](UFunction* F) { AddGameParm(F, FloatKind(), "Amount"); });
		AddGameNative(Camera, "PS2EndDesaturate", [](UFunction*) {});
		AddGameNative(Camera, "PS2EndTacticView", [](UFunction*) {});
		// function GetUnitFooterIconType(out int Type, out int Variant, Object Member)
		// { Type = 1; Variant = 0; }
		if (FindObject<UFunction>(Camera, "GetUnitFooterIconType"))
			return;
		// Without FF_Native this function runs the bytecode assembled below, unlike the natives
		// above it. Type and Variant are kept as properties because the code writes to them;
		// Member is declared for callers but never read.
		UFunction* F = MakeFunction(Camera, "GetUnitFooterIconType", FF_Event);
		UProperty* Type = AddGameParm(F, IntKind(), "Type", PF_OutParm);
		UProperty* Variant = AddGameParm(F, IntKind(), "Variant", PF_OutParm);
		AddGameParm(F, ObjectKind(), "Member");
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Local(Type).Token(Tok::IntOne);
		Code.Token(Tok::Let).Local(Variant).Token(Tok::IntZero);
		FinishGameScript(Code, F);
	}

	// The struct is looked up before either native is declared, so a false result leaves the voice
	// class unchanged.
	bool AddVoiceTypeNatives()
	{
		UClass* Voice = UVoiceType::GetClassObject();
		UStruct* Info = FindObject<UStruct>(Voice->GetOuter(), "SpeechSoundInfo");
		if (!Info)
			return false;
		AddGameNative(Voice, "GetGroupMember", [](UFunction* F) {
			AddGameParm(F, ObjectKind(), "Group");
			AddGameReturn(F, ObjectKind());
		});
		AddGameNative(Voice, "FindSpeechSoundInfo", [&](UFunction* F) {
			AddGameParm(F, ObjectKind(), "Sound");
			// The result is a struct, which needs its UStruct as well as a property kind, so it is
			// declared by hand with the return flags instead of through AddGameReturn.
			AddStructProperty(F, "ReturnValue", Info, PF_Parm | PF_OutParm | PF_ReturnParm);
		});
		return true;
	}

	// event PlaySpeech(Pawn Speaker, name Speech, Object Third, float A,
	//     Actor Unit, float B, float C)
	// { SpokenSpeech[SpokenSpeech.Length] = 1; }
	void AddPlaySpeech()
	{
		UClass* Manager = AAISpeechManager::GetClassObject();
		UProperty* Spoken = FindScriptMember(Manager, "SpokenSpeech");
		if (!Spoken || FindObject<UFunction>(Manager, "PlaySpeech"))
			return;
		UFunction* F = MakeFunction(Manager, "PlaySpeech", FF_Event);
		AddGameParm(F, ObjectKind(), "Speaker", 0, APawn::GetClassObject());
		AddGameParm(F, NameKind(), "Speech");
		AddGameParm(F, ObjectKind(), "Third");
		AddGameParm(F, FloatKind(), "A");
		AddGameParm(F, ObjectKind(), "Unit", 0, AActor::GetClassObject());
		AddGameParm(F, FloatKind(), "B");
		AddGameParm(F, FloatKind(), "C");
		LinkFunction(F);
		FScriptAssembler Code;
		// The index expression comes before the array it indexes: the first Spoken belongs to the
		// length, the second is the array written to. With three entries the index is 3, one past
		// the end, so the assignment grows the array to four. The stored value is 1 whatever the
		// parameters are.
		Code.Token(Tok::Let).Token(Tok::DynArrayElement).Token(Tok::DynArrayLength).Instance(Spoken).Instance(Spoken).Token(Tok::IntOne);
		FinishGameScript(Code, F);
	}

	// event HandleBulletImpact(Pawn Instigator, Material Surface, bool bFlag,
	//     vector HitLocation, rotator HitRotation, int ImpactParam) {}
	void AddHandleBulletImpact(UStruct* Vector, UStruct* Rotator)
	{
		UClass* Manager = UImpactManager::GetClassObject();
		if (FindObject<UFunction>(Manager, "HandleBulletImpact"))
			return;
		UFunction* F = MakeFunction(Manager, "HandleBulletImpact", FF_Event);
		AddGameParm(F, ObjectKind(), "Instigator", 0, APawn::GetClassObject());
		AddGameParm(F, ObjectKind(), "Surface", 0, UMaterial::GetClassObject());
		AddGameParm(F, BoolKind(), "bFlag");
		AddStructProperty(F, "HitLocation", Vector, PF_Parm);
		AddStructProperty(F, "HitRotation", Rotator, PF_Parm);
		AddGameParm(F, IntKind(), "ImpactParam");
		LinkFunction(F);
		// No tokens are added, so the event can be found and raised with its full parameter list
		// but has no effect.
		FScriptAssembler Code;
		FinishGameScript(Code, F);
	}

	// event Prepare() {}
	void AddPrepare()
	{
		UClass* Item = AjexUsableItem::GetClassObject();
		if (FindObject<UFunction>(Item, "Prepare"))
			return;
		UFunction* F = MakeFunction(Item, "Prepare", FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		FinishGameScript(Code, F);
	}

	const FScriptDefault JexBasePropsDefaults[] = {
		{"VoiceType", "LastInfoIndex", "-1"},
		{"OracleCamera", "OpenDuration", "0.5"},
		{"OracleCamera", "FooterIconSpacing", "24"},
		{"StaticMeshHideController", "bHidden", "True"},
		{"AISpeechManager", "bHidden", "True"},
		{"AIActionTarget", "bHidden", "True"},
		{"BulletListener", "bHidden", "True"},
	};
}

bool AddJexBasePropsScript(UObject* Package)
{
	UObject* Engine = AActor::GetClassObject()->GetOuter();
	UStruct* Vector = FindObject<UStruct>(Engine, "Vector");
	UStruct* Rotator = FindObject<UStruct>(Engine, "Rotator");
	// The voice natives come last in this test, so they are declared only once both engine structs
	// are found.
	if (!Vector || !Rotator || !AddVoiceTypeNatives())
	{
		GlobalWarn->Logf("The game base package's small classes lack a struct they need");
		return false;
	}
	AddOracleCameraScript(Vector);
	AddPlaySpeech();
	AddHandleBulletImpact(Vector, Rotator);
	AddPrepare();
	FPlainTestArchive Plain;
	// Linking waits until all functions are added. A class that gains a function above belongs in
	// this list; those that only receive defaults are left out.
	for (UClass* Class : {UOracleCamera::GetClassObject(), UVoiceType::GetClassObject(), AAISpeechManager::GetClassObject(),
			 UImpactManager::GetClassObject(), AjexUsableItem::GetClassObject()})
		Class->Link(Plain, 1);
	// A link error skips the defaults and makes the result false.
	return !Plain.IsError &&
		ApplyScriptDefaults(Package, JexBasePropsDefaults, (INT)(sizeof(JexBasePropsDefaults) / sizeof(JexBasePropsDefaults[0])));
}
