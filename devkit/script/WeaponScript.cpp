#include "devkit/script/WeaponScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/object/ObjectFlags.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ReplicationScript.h"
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

	// function ServerStartFire(byte Mode) { NativeServerStartFire(Mode); },
	// sent reliably to the server while Role is below authority: a client's
	// start of fire reaches the server's acceptance, and the server's own
	// held starts run it there.
	bool AddServerStartFire(UClass* Weapon)
	{
		if (FindObject<UFunction>(Weapon, "ServerStartFire"))
			return true;
		UFunction* Native = FindObject<UFunction>(Weapon, "NativeServerStartFire");
		const INT ToServer = AddReplicationCondition(Weapon, {"Remote"});
		if (!Native || ToServer == INDEX_NONE)
			return false;
		UFunction* F = MakeFunction(Weapon, "ServerStartFire", FF_Event | FF_Net | FF_NetReliable);
		F->SetFlags(OF_Importable);
		UProperty* Mode = AddScriptProperty(F, UByteProperty::GetClassObject(), "Mode", PF_Parm);
		LinkFunction(F);
		F->ReplicationOffset = (_WORD)ToServer;
		FScriptAssembler Code;
		Code.FinalCall(Native).Local(Mode).EndParms();
		Code.ReturnNothing();
		Code.Byte(EndOfScript);
		Code.InstallInto(F);
		return true;
	}
}

bool AddWeaponScript(UClass* Weapon, UClass* WeaponFire)
{
	AddWeaponNative(Weapon, "StartFire", UIntProperty::GetClassObject(), "Mode", true);
	AddWeaponNative(Weapon, "NativeServerStartFire", UByteProperty::GetClassObject(), "Mode", false);
	AddWeaponNative(Weapon, "NeedsToReload", nullptr, nullptr, true);
	AddWeaponNative(Weapon, "WeaponModeDoFire", UObjectProperty::GetClassObject(), "Mode", false, WeaponFire);
	AddWeaponNative(Weapon, "SetFatigue", UFloatProperty::GetClassObject(), "Fatigue", false);
	for (const TCHAR* Name : {"ChangeSkinZoomOut", "PlayZoomIn", "PlayZoomOut"})
		AddWeaponNative(Weapon, Name, nullptr, nullptr, false);
	return AddServerStartFire(Weapon);
}
