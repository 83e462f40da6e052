#include "devkit/script/WeaponScript.h"
#include "core/object/ObjectFlags.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ScriptBuilder.h"

namespace
{
	// A native function of Weapon with one parameter of Kind (none without
	// a kind) and, when Returns, a bool result.
	void AddWeaponNative(UClass* Weapon, const TCHAR* Name, UClass* Kind, const TCHAR* Parm, bool Returns, UClass* ObjectClass = nullptr)
	{
		if (FindObject<UFunction>(Weapon, Name))
			return;
		UFunction* F = MakeFunction(Weapon, Name, FF_Native);
		F->SetFlags(OF_Importable);
		if (Kind)
		{
			UProperty* P = AddScriptProperty(F, Kind, Parm, PF_Parm);
			if (ObjectClass)
				((UObjectProperty*)P)->ObjectClass = ObjectClass;
		}
		if (Returns)
			AddScriptProperty(F, UBoolProperty::GetClassObject(), "ReturnValue", PF_Parm | PF_OutParm | PF_ReturnParm);
		LinkFunction(F);
	}
}

void AddWeaponScript(UClass* Weapon, UClass* WeaponFire)
{
	AddWeaponNative(Weapon, "StartFire", UIntProperty::GetClassObject(), "Mode", true);
	AddWeaponNative(Weapon, "NativeServerStartFire", UByteProperty::GetClassObject(), "Mode", false);
	AddWeaponNative(Weapon, "NeedsToReload", nullptr, nullptr, true);
	AddWeaponNative(Weapon, "WeaponModeDoFire", UObjectProperty::GetClassObject(), "Mode", false, WeaponFire);
	AddWeaponNative(Weapon, "SetFatigue", UFloatProperty::GetClassObject(), "Fatigue", false);
	for (const TCHAR* Name : {"ChangeSkinZoomOut", "PlayZoomIn", "PlayZoomOut"})
		AddWeaponNative(Weapon, Name, nullptr, nullptr, false);
}
