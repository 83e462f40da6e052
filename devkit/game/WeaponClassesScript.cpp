/*
 * Declares the natives FaceRotation and SetFirstPersonZoom on the mounted guns that use them and a
 * native event PlayFiring on four fire modes, then links all nine classes through one archive
 * whose error flag decides the result. The engine's Rotator must be found first, since
 * FaceRotation's parameter is of that type; without it the function returns before it declares
 * anything.
 */
#include "devkit/game/WeaponClassesScript.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/actor/Actor.h"
#include "game/vehicles/AntiTankGuns.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/InstantFire.h"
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
	// The offline build's anti-tank guns.
	UClass* Pak36 = AWeapDEPak36_::GetClassObject();
	UClass* PAK88 = AWeapDEPAK88_::GetClassObject();
	FaceRotation(Pak36);
	FaceRotation(PAK88);
	FirstPersonZoom(Usable);
	// native event PlayFiring(): the shots raise it by name, the fire
	// mode's firing effects answer it.
	UClass* FireModes[] = {AInstantFire::GetClassObject(), AFireMelee::GetClassObject(), AFireSecondaryItem::GetClassObject(), AFireDEMortar::GetClassObject()};
	// A class that already has a PlayFiring keeps it, so a second run does not add another.
	for (UClass* Class : FireModes)
		if (!FindObject<UFunction>(Class, "PlayFiring"))
		{
			UFunction* F = MakeFunction(Class, "PlayFiring", FF_Native | FF_Event);
			LinkFunction(F);
			FScriptAssembler Code;
			// PlayFiring takes no parameters, so its code is just the end of a parameter list, the
			// same form that ToggleWeapon has in the view script for a native called as an event.
			Code.EndParms();
			FinishGameScript(Code, F);
		}
	FPlainTestArchive Plain;
	for (UClass* Class : {MG42, Flak, Usable, Pak36, PAK88})
		Class->Link(Plain, 1);
	for (UClass* Class : FireModes)
		Class->Link(Plain, 1);
	return !Plain.IsError;
}
