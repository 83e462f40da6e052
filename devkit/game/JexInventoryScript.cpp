/*
 * Adds the native functions of the fire and weapon classes, links both, and then runs the weapon
 * scripts one after another on the same package. The chain stops at the first script that returns
 * false, and what was added before it stays.
 */
#include "devkit/game/JexInventoryScript.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleRifleScript.h"
#include "devkit/game/SampleFireModesScript.h"
#include "devkit/game/SampleSoldierWeapons.h"
#include "devkit/game/SampleGrenadeScript.h"
#include "devkit/game/SampleCrossingSoldiers.h"
#include "devkit/game/SampleCrossingBazooka.h"
#include "devkit/game/SampleCrossingPak36.h"
#include "devkit/game/SampleGunSounds.h"
#include "devkit/game/SampleHandGrenadeScript.h"
#include "devkit/game/SampleK98Pickup.h"
#include "devkit/game/SampleMortar.h"
#include "devkit/game/SampleMountedGuns.h"
#include "devkit/game/SampleSoldierFiring.h"
#include "devkit/game/WeaponClassesScript.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/actor/Actor.h"
#include "game/weapons/InstantFire.h"
#include "game/weapons/WargameWeapon.h"

bool AddJexInventoryScript(UObject* Package)
{
	UObject* Engine = AActor::GetClassObject()->GetOuter();
	UStruct* Vector = FindObject<UStruct>(Engine, "Vector");
	UStruct* Rotator = FindObject<UStruct>(Engine, "Rotator");
	// Both structs are needed as DoTrace's parameter types, so this is settled before any function
	// is added.
	if (!Vector || !Rotator)
	{
		GlobalWarn->Logf("The inventory package lacks a struct of the engine's");
		return false;
	}
	UClass* Fire = AInstantFire::GetClassObject();
	AddGameNative(Fire, "DoTrace", [&](UFunction* F) {
		// The trace takes its start as a vector but its direction as a rotator, that is, as
		// angles.
		AddStructProperty(F, "Start", Vector, PF_Parm);
		AddStructProperty(F, "Direction", Rotator, PF_Parm);
	});
	AddGameNative(Fire, "Tick", [](UFunction* F) { AddGameParm(F, FloatKind(), "DeltaTime"); });
	UClass* Wargame = AWargameWeapon::GetClassObject();
	AddGameNative(Wargame, "AdjustWeaponAngle", [](UFunction* F) { AddGameParm(F, IntKind(), "Amplitude"); });
	// One archive serves both links, so a single test of IsError covers the two classes.
	FPlainTestArchive Plain;
	Fire->Link(Plain, 1);
	Wargame->Link(Plain, 1);
	// The order matters for the MG42 class: it is looked up in the package only when the chain
	// reaches that step, after the weapon classes and the mounted guns have run.
	return !Plain.IsError && AddWeaponClassesScript(Package) && AddSampleRifleScript(Package) && AddSampleFireModesScript(Package) &&
		AddSampleGunSounds(Package) && AddSampleSoldierWeaponsScript(Package) &&
		AddSampleGrenadeScript(Package) && AddSampleHandGrenadeScript(Package) && AddSampleK98PickupScript(Package) &&
		AddSampleMountedGunsScript(Package) && AddSampleGunnerMindRequest(FindObject<UClass>(Package, "WeapDEMG42_")) &&
		AddSampleMortarScript(Package) && AddSampleCrossingPak36Script(Package) &&
		AddSampleCrossingSoldiersScript(Package) && AddSampleCrossingBazookaScript(Package);
}
