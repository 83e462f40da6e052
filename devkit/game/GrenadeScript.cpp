/*
 * Declares the native functions that script can call on the grenade and the weapon pickup, then
 * links both classes. The engine's vector struct is looked up before anything is declared, because
 * three of the grenade's parameters are of that type.
 */
#include "devkit/game/GrenadeScript.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/actor/Actor.h"
#include "engine/pawn/Pawn.h"
#include "game/weapons/Grenades.h"
#include "game/weapons/WeaponPickups.h"

bool AddGrenadeScript(UObject* Package)
{
	(void)Package;
	UStruct* Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
	if (!Vector)
	{
		GlobalWarn->Logf("The grenade's script lacks the engine's vector");
		return false;
	}
	UClass* Grenade = AjexGrenade::GetClassObject();
	AddGameNative(Grenade, "CalculateLobVector", [&](UFunction* F) {
		AddStructProperty(F, "Target", Vector, PF_Parm);
		// The velocity and the time come back through out parameters, since the return value is
		// taken by the bool.
		AddStructProperty(F, "Velocity", Vector, PF_Parm | PF_OutParm);
		AddGameParm(F, FloatKind(), "Time", PF_OutParm);
		AddGameReturn(F, BoolKind());
	});
	AddGameNative(Grenade, "ThrowGrenade", [&](UFunction* F) { AddStructProperty(F, "Velocity", Vector, PF_Parm); });
	UClass* Pickup = AjexWeaponPickup::GetClassObject();
	AddGameNative(Pickup, "CheckIfPickupValid", [&](UFunction* F) {
		AddGameParm(F, ObjectKind(), "P", 0, APawn::GetClassObject());
		AddGameReturn(F, BoolKind());
	});
	AddGameNative(Pickup, "GetPickupPoint", [&](UFunction* F) { AddGameReturn(F, ObjectKind(), UActorLite::GetClassObject()); });
	// Both classes are linked after their functions are added, and an error flagged on this
	// archive also makes the result false.
	FPlainTestArchive Plain;
	Grenade->Link(Plain, 1);
	Pickup->Link(Plain, 1);
	return !Plain.IsError;
}
