/*
 * Adds two events to a controller class by assembling their bytecode directly. Each event is made
 * only when the class has none of that name, so a repeated call adds nothing. Parameters are
 * declared before the function is linked, and the code that refers to them is assembled after
 * that.
 */
#include "devkit/script/CameraEffectScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/render/CameraEffects.h"

namespace
{

	UObjectProperty* EffectParm(UFunction* F, const TCHAR* Name, DWORD Flags = 0)
	{
		auto* P = AddParm<UObjectProperty>(F, Name, Flags);
		P->ObjectClass = UCameraEffect::GetClassObject();
		return P;
	}

}

bool AddCameraEffectScript(UClass* PlayerController)
{
	UProperty* Current = FindField<UProperty>(PlayerController, "CameraEffect");
	if (!Current)
		return false;
	if (!FindField<UFunction>(PlayerController, "AddCameraEffect"))
	{
		// event AddCameraEffect(CameraEffect NewEffect, optional bool RemoveExisting)
		// { CameraEffect = NewEffect; }
		UFunction* F = MakeFunction(PlayerController, "AddCameraEffect", FF_Event);
		UObjectProperty* NewEffect = EffectParm(F, "NewEffect");
		AddParm<UBoolProperty>(F, "RemoveExisting", PF_OptionalParm);
		LinkFunction(F);
		FScriptAssembler Code;
		// The body does not read RemoveExisting: the new effect replaces the current one whatever
		// the caller passes.
		Code.Token(Tok::Let).Instance(Current).Local(NewEffect);
		FinishFunction(Code, F);
	}
	if (!FindField<UFunction>(PlayerController, "RemoveCameraEffect"))
	{
		// event RemoveCameraEffect(CameraEffect ExEffect)
		// { if (CameraEffect == ExEffect) CameraEffect = None; }
		UFunction* F = MakeFunction(PlayerController, "RemoveCameraEffect", FF_Event);
		UObjectProperty* ExEffect = EffectParm(F, "ExEffect");
		LinkFunction(F);
		FScriptAssembler Code;
		// The jump is written before its condition and its target is not yet known; Skip keeps the
		// place for PatchHere to fill in once the assignment has been written.
		const INT Skip = Code.JumpIfNotForward();
		Code.Native(NATIVE_EqualEqualObjectObject).Instance(Current).Local(ExEffect).EndParms();
		Code.Token(Tok::Let).Instance(Current).Token(Tok::NoObject);
		Code.PatchHere(Skip);
		FinishFunction(Code, F);
	}
	return true;
}
