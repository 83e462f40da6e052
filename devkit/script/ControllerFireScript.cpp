#include "devkit/script/ControllerFireScript.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ScriptBuilder.h"

namespace
{
	constexpr BYTE EndOfScript = 0x53;
}

void AddControllerFireScript(UClass* Controller)
{
	// The first mode's fire wish is the one the controls set.
	if (UProperty* Wish = FindField<UProperty>(Controller, "bWantsFireMode0"))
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
