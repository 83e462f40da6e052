#include "devkit/script/ControllerFireScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ScriptBuilder.h"

void AddControllerFireScript(UClass* Controller)
{
	// The fire wishes the controls set: the first mode's (fire) and the
	// third's (the secondary item's throw).
	for (const TCHAR* Name : {"bWantsFireMode0", "bWantsFireMode2"})
		if (UProperty* Wish = FindField<UProperty>(Controller, Name))
			Wish->PropFlags |= PF_Input;
	if (FindObject<UFunction>(Controller, "AllowFire"))
		return;
	UFunction* F = MakeFunction(Controller, "AllowFire", FF_Event);
	UProperty* Answer = AddScriptProperty(F, UBoolProperty::GetClassObject(), "bAnswer", PF_Parm | PF_OutParm);
	LinkFunction(F);
	FScriptAssembler Code;
	Code.Token(Tok::LetBool).BoolLocal(Answer).Token(Tok::True);
	Code.ReturnNothing();
	Code.Byte(EndOfScript);
	Code.InstallInto(F);
}
