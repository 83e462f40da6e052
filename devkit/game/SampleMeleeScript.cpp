/*
 * Gives the existing melee fire class two script events and its default values. One event answers
 * whether a strike may happen; the other looks for pawns around the holder and damages them. An
 * event that is already there is kept, and the class is linked and bound again once both are in
 * place, before the defaults are applied.
 */
#include "devkit/game/SampleMeleeScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/InventoryActors.h"
#include "engine/pawn/Pawn.h"
#include "game/weapons/FireModes.h"

namespace
{

	const FScriptDefault SampleMeleeDefaults[] = {
		{"FireMelee", "ShotInterval", "0.8"},
		{"FireMelee", "AmmoPerShot", "0"},
		{"FireMelee", "bHidden", "True"},
	};
}

bool AddSampleMeleeScript(UObject* Package)
{
	UClass* Strike = AFireMelee::GetClassObject();
	UProperty* Instigator = FindScriptMember(AActor::GetClassObject(), "Instigator");
	UProperty* Location = FindScriptMember(AActor::GetClassObject(), "Location");
	if (!Instigator || !Location)
	{
		GlobalWarn->Logf("The sample strike's script lacks a member of the engine's");
		return false;
	}
	// event AllowFire(out bool bAnswer) { bAnswer = true; }
	if (!FindObject<UFunction>(Strike, "AllowFire"))
	{
		UFunction* F = MakeFunction(Strike, "AllowFire", FF_Event);
		UProperty* Answer = AddGameParm(F, BoolKind(), "bAnswer", PF_OutParm);
		LinkFunction(F);
		FScriptAssembler Code;
		// Script bools are stored as bits, so this assignment needs LetBool and a bool operand
		// instead of Let and Local.
		Code.Token(Tok::LetBool).BoolLocal(Answer).Token(Tok::True);
		FinishGameScript(Code, F);
	}
	// event DoFireEffect()
	// {
	//     local Pawn Other;
	//     foreach VisibleCollidingActors(class'Pawn', Other, 100, Instigator.Location, false)
	//         if (Other != Instigator)
	//             Other.TakeDamage(40, Instigator, Other.Location, vect(0,0,0), None, 0);
	// }
	if (!FindObject<UFunction>(Strike, "DoFireEffect"))
	{
		UFunction* F = MakeFunction(Strike, "DoFireEffect", FF_Event);
		UProperty* Other = AddGameLocal(F, ObjectKind(), "Other", APawn::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		Code.ForEach(
			[&] {
				Code.Native(NATIVE_VisibleCollidingActors).ObjectConst(APawn::GetClassObject()).Local(Other).FloatConst(SampleMeleeReach);
				// The search is centred on the holder, not on the fire mode actor the event runs
				// in.
				EmitMemberOf(
					Code, [&] { Code.Instance(Instigator); }, Location);
				Code.Token(Tok::False).EndParms();
			},
			[&] {
				const INT Self = Code.JumpIfNotForward();
				// The holder stands at the centre of its own search, so it has to be skipped or
				// each strike could hurt it.
				Code.Native(NATIVE_NotEqual_ObjectObject).Local(Other).Instance(Instigator).EndParms();
				Code.Token(Tok::Context).Local(Other);
				// Call marks where the member call begins; EndMember closes it once all arguments
				// are written.
				const INT Call = Code.BeginMember(0);
				Code.VirtualCall("TakeDamage").IntConst(SampleMeleeDamage).Instance(Instigator);
				EmitLocalMember(Code, Other, Location);
				Code.VectorConst(0.f, 0.f, 0.f).Token(Tok::NoObject).IntConst(0).EndParms();
				Code.EndMember(Call);
				Code.PatchHere(Self);
			});
		FinishGameScript(Code, F);
	}
	FPlainTestArchive Plain;
	// The class existed before its new functions did, so it is linked and bound again here.
	Strike->Link(Plain, 1);
	Strike->Bind();
	Strike->Flags |= OF_Importable;
	// A link error stops the && before any default is applied.
	return !Plain.IsError && ApplyScriptDefaults(Package, SampleMeleeDefaults, (INT)(sizeof(SampleMeleeDefaults) / sizeof(SampleMeleeDefaults[0])));
}
