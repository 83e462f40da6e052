/*
 * Builds two script functions in memory, property by property and token by token, and adds them to
 * the engine's actor and trigger classes. Each is made, given its parameters and any locals,
 * linked, and then finished with its code, in that order. Functions and the event member already
 * present are kept, so the build can be repeated. The trigger class itself is linked last, after
 * its new members are in.
 */
#include "devkit/script/TriggerScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/object/ObjectFlags.h"
#include "core/object/Property.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/Triggers.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

const char TriggerEventMemberName[] = "Event";

namespace
{
	constexpr INT NATIVE_NotEqual_NameName = 255;

	UProperty* AddObjectParm(UFunction* F, const TCHAR* Name, UClass* Class)
	{
		auto* P = AddParm<UObjectProperty>(F, Name);
		P->ObjectClass = Class;
		return P;
	}

	// event Trigger(Actor Other, Pawn EventInstigator) {}
	void AddActorTriggerEvent(UClass* Actor)
	{
		if (FindObject<UFunction>(Actor, "Trigger"))
			return;
		UFunction* F = MakeFunction(Actor, "Trigger", FF_Event);
		F->SetFlags(OF_Importable);
		AddObjectParm(F, "Other", Actor);
		AddObjectParm(F, "EventInstigator", APawn::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		FinishFunction(Code, F);
	}
}

// event Touch(Actor Other)
// {
//     local Pawn P; local Actor A;
//     P = Pawn(Other);
//     if (P == None || PlayerController(P.Controller) == None || Event == '') return;
//     foreach AllActors(class'Actor', A, Event)
//         A.Trigger(self, P);
// }
bool AddTriggerScript()
{
	UClass* Trigger = ATrigger::GetClassObject();
	UClass* Actor = AActor::GetClassObject();
	UProperty* Controller = FindScriptMember(APawn::GetClassObject(), "Controller");
	if (!Controller)
		return false;
	AddActorTriggerEvent(Actor);
	// A repeated call ends here: an existing Touch counts as done, and the class is not linked
	// again.
	if (FindObject<UFunction>(Trigger, "Touch"))
		return true;
	UProperty* Event = FindScriptMember(Trigger, TriggerEventMemberName);
	if (!Event)
		Event = InsertScriptProperty(Trigger, "Message", UNameProperty::GetClassObject(), TriggerEventMemberName, 0);
	if (!Event)
		return false;

	UFunction* F = MakeFunction(Trigger, "Touch", FF_Event);
	UProperty* Other = AddObjectParm(F, "Other", Actor);
	auto* P = AddProperty<UObjectProperty>(F, "P");
	P->ObjectClass = APawn::GetClassObject();
	auto* A = AddProperty<UObjectProperty>(F, "A");
	A->ObjectClass = Actor;
	LinkFunction(F);
	FScriptAssembler Code;
	// The cast gives None for an Other that is no pawn, so the one test of P below covers that and
	// a null Other.
	Code.Token(Tok::Let).Local(P).Token(Tok::DynamicCast).Object(APawn::GetClassObject()).Local(Other);
	const INT NoPawn = Code.JumpIfNotForward();
	Code.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Local(P);
	const INT NoPlayer = Code.JumpIfNotForward();
	// Reached only once P has passed its test. The cast turns an absent controller and one that is
	// no PlayerController alike into None, so one jump serves both.
	Code.Token(Tok::PrimitiveCast).Byte(CAST_ObjectToBool).Token(Tok::DynamicCast).Object(APlayerController::GetClassObject());
	Code.Token(Tok::Context).Local(P);
	// The size given is that of the value read through P; the Trigger call below gives 0, as it
	// returns nothing.
	const INT Member = Code.BeginMember((BYTE)Controller->ElementBytes);
	Code.Instance(Controller);
	Code.EndMember(Member);
	const INT NoEvent = Code.JumpIfNotForward();
	Code.Native(NATIVE_NotEqual_NameName).Instance(Event).NameConst("None").EndParms();
	Code.ForEach([&] { Code.Native(NATIVE_AllActors).ObjectConst(Actor).Local(A).Instance(Event).EndParms(); },
		[&] {
			Code.Token(Tok::Context).Local(A);
			const INT Call = Code.BeginMember(0);
			Code.VirtualCall("Trigger").Token(Tok::Self).Local(P).EndParms();
			Code.EndMember(Call);
		});
	// The three failed tests all land here, behind the loop, a place not known until the loop has
	// been written.
	for (INT Hole : {NoEvent, NoPlayer, NoPawn})
		Code.PatchHere(Hole);
	FinishFunction(Code, F);
	FPlainTestArchive Plain;
	Trigger->Link(Plain, 1);
	return !Plain.IsError;
}
