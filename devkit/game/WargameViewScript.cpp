#include "devkit/game/WargameViewScript.h"
#include "core/object/ObjectFlags.h"
#include "core/object/Property.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ScriptBuilder.h"

namespace
{
	// event Name(Kind Parm) {} for each of the answered events.
	struct FAnsweredViewEvent
	{
		const TCHAR* Name;
		UClass* (*Kind)();
		const TCHAR* Parm;
	};

	void AddAnsweredEvent(UClass* Controller, const FAnsweredViewEvent& Event)
	{
		if (FindObject<UFunction>(Controller, Event.Name))
			return;
		UFunction* F = MakeFunction(Controller, Event.Name, FF_Event);
		AddGameParm(F, Event.Kind(), Event.Parm);
		LinkFunction(F);
		FScriptAssembler Code;
		FinishGameScript(Code, F);
	}

	UClass* ByteKind()
	{
		return UByteProperty::GetClassObject();
	}
}

void AddWargameViewScript(UClass* Controller)
{
	// Select's command: exec native function ToggleWeapon(). The console
	// line calls it as an event, with its own code as the frame's code: the
	// code the native reads its operands from is then its parameter list,
	// here only the end of the parameters (without it the native's read
	// runs past the code and stops the script machine for the rest of the
	// command, the pawn's "ToggleWeapon" with it).
	UFunction* Toggle = AddGameNative(
		Controller, "ToggleWeapon", [](UFunction*) {}, FF_Exec);
	if (!Toggle->Script)
	{
		FScriptAssembler Code;
		Code.EndParms();
		EndGameScript(Code, Toggle);
	}
	UFunction* ChangeView = AddGameNative(Controller, "ClientChangeView",
		[](UFunction* F) { AddGameParm(F, IntKind(), "Mode", PF_OptionalParm); });
	AddGameNative(Controller, "ControllerRestoreView", [](UFunction* F) {
		AddGameParm(F, ObjectKind(), "RecoilPawn", PF_OptionalParm);
		AddGameParm(F, FloatKind(), "DeltaTime", PF_OptionalParm);
	});

	// event ChangeView(int Mode) { ClientChangeView(Mode); }
	if (!FindObject<UFunction>(Controller, "ChangeView"))
	{
		UFunction* F = MakeFunction(Controller, "ChangeView", FF_Event);
		UProperty* Mode = AddGameParm(F, IntKind(), "Mode");
		LinkFunction(F);
		FScriptAssembler Code;
		EmitCallWithParms(Code, ChangeView, &Mode, 1);
		FinishGameScript(Code, F);
	}

	// L's command: exec function Zoom() { ClientChangeView(2); }
	if (!FindObject<UFunction>(Controller, "Zoom"))
	{
		UFunction* F = MakeFunction(Controller, "Zoom", FF_Exec);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.FinalCall(ChangeView).IntConst(2).EndParms();
		FinishGameScript(Code, F);
	}

	// event PushDelayedAction(byte Kind, int Value) {}
	if (!FindObject<UFunction>(Controller, "PushDelayedAction"))
	{
		UFunction* F = MakeFunction(Controller, "PushDelayedAction", FF_Event);
		AddGameParm(F, ByteKind(), "Kind");
		AddGameParm(F, IntKind(), "Value");
		LinkFunction(F);
		FScriptAssembler Code;
		FinishGameScript(Code, F);
	}
	const FAnsweredViewEvent Answered[] = {
		{"RestoreDefaultAngle", &IntKind, "Mode"},
		{"SetHand", &IntKind, "Hand"},
		{"ServerChangeView", &BoolKind, "bZoomIn"},
	};
	for (const FAnsweredViewEvent& Event : Answered)
		AddAnsweredEvent(Controller, Event);
}
