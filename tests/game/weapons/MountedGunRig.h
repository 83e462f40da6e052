#pragma once
// The manned guns' test classes: a script class that counts one event.
#include "devkit/script/ScriptBuilder.h"
#include "tests/game/weapons/WeaponClassRig.h"

namespace MountedGunRig
{
	// A script class Name of Super (made once) whose event Event, without
	// parameters, adds one to its int Counter; with a StateName it also
	// declares that state.
	inline UClass* CountingEventClass(const TCHAR* Name, UClass* Super, const TCHAR* Event, const TCHAR* Counter, const TCHAR* StateName = nullptr)
	{
		UPackage* Package = UObject::CreatePackage(nullptr, "WeaponClassesTest");
		if (UClass* Found = FindObject<UClass>(Package, Name))
			return Found;
		UClass* Class = MakeScriptClass(Package, Name, Super);
		UProperty* Count = AddScriptProperty(Class, UIntProperty::GetClassObject(), Counter);
		UFunction* F = MakeFunction(Class, Event, FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Instance(Count).Native(GameNative::AddIntInt).Instance(Count).Token(Tok::IntOne).EndParms();
		FinishGameScript(Code, F);
		if (StateName)
			MakeState(Class, StateName);
		FinishScriptClass(Class);
		return Class;
	}
}
