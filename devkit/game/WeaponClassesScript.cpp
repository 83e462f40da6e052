#include "devkit/game/WeaponClassesScript.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/actor/Actor.h"
#include "game/weapons/MountedGuns.h"

bool AddWeaponClassesScript(UObject* Package)
{
	(void)Package;
	UStruct* Rotator = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Rotator");
	if (!Rotator)
	{
		GlobalWarn->Logf("The weapon classes' script lacks the engine's rotator");
		return false;
	}
	auto FaceRotation = [&](UClass* Class) {
		AddGameNative(Class, "FaceRotation", [&](UFunction* F) { AddStructProperty(F, "NewRotation", Rotator, PF_Parm); });
	};
	auto FirstPersonZoom = [](UClass* Class) {
		AddGameNative(Class, "SetFirstPersonZoom", [](UFunction* F) { AddGameParm(F, BoolKind(), "bZoom"); });
	};
	UClass* MG42 = AWeapDEMG42_::GetClassObject();
	UClass* Flak = AWeapDEFlakvierling::GetClassObject();
	UClass* Usable = AWeapUSUsableMachineGun::GetClassObject();
	FaceRotation(MG42);
	FirstPersonZoom(MG42);
	FaceRotation(Flak);
	FirstPersonZoom(Usable);
	FPlainTestArchive Plain;
	for (UClass* Class : {MG42, Flak, Usable})
		Class->Link(Plain, 1);
	return !Plain.IsError;
}
