/*
 * Prepares two German infantry weapons and then uses them to arm two soldiers on the crossing map.
 * AddSampleCrossingSoldiersScript gives the weapon classes their script functions and default
 * values, and has to come before PlaceSampleCrossingSoldiers, which looks for one of those
 * functions and places nothing without it. The placing describes each soldier's gun, fire mode,
 * names, controller and target in one kit and hands it to a shared helper. The two soldiers are
 * independent after the first checks: a missing German on the rise or a missing Sherman costs just
 * the one soldier who needs it.
 */
#include "devkit/game/SampleCrossingSoldiers.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/SampleCrossingPak36.h"
#include "devkit/game/SampleMountedGuns.h"
#include "devkit/game/SampleRifleScript.h"
#include "devkit/level/MapActors.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/InventoryActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/pawns/InfantrySides.h"
#include "game/vehicles/Tank.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/OfflineInfantryWeapons.h"

#include <cstring>

// A const array has internal linkage by default; the extern declarations in the header included
// above are what let other files link to these three.
const char SampleCrossingMP40GunName[] = "MP40Gun0";
const char SampleCrossingPanzerfaustGunName[] = "PanzerfaustGun0";
const char SampleCrossingPanzerfaustSoldierName[] = "PanzerfaustSoldier0";

namespace
{
	// The German the map's guns place on the rise.
	constexpr const char* RiseGermanName = "GermanOnRise0";

	// The values are text, so nothing ties them to the header's constants: a change to
	// SampleCrossingMP40Clip or SampleCrossingPanzerfaustDamage must be repeated here by hand. A
	// range whose Min equals its Max holds a single value, here 30.
	const FScriptDefault SampleCrossingSoldiersDefaults[] = {
		// SampleCrossingMP40Clip.
		{"WeapDEMP40_", "ClipSize", "32"},
		{"WeapDEMP40_", "ClipAmt", "32"},
		{"WeapDEMP40_", "ClientState", "4"},
		{"WeapDEMP40_", "FireRateAtten", "1"},
		{"WeapDEPanzerfaust", "ClipSize", "1"},
		{"WeapDEPanzerfaust", "ClipAmt", "1"},
		{"WeapDEPanzerfaust", "ClientState", "4"},
		{"WeapDEPanzerfaust", "FireRateAtten", "1"},
		{"FireDEPanzerfaust", "TraceDistance", "10000"},
		// SampleCrossingPanzerfaustDamage.
		{"FireDEPanzerfaust", "PlayerDamageRange", "(Min=30,Max=30)"},
		{"FireDEPanzerfaust", "PlayerNetDamageRange", "(Min=30,Max=30)"},
		{"FireDEPanzerfaust", "DamageRange", "(Min=30,Max=30)"},
		{"FireDEPanzerfaust", "NetDamageRange", "(Min=30,Max=30)"},
		{"FireDEPanzerfaust", "HitMomentum", "0"},
		{"FireDEPanzerfaust", "DamageScale", "1"},
		{"FireDEPanzerfaust", "ShotInterval", "1"},
		{"FireDEPanzerfaust", "IrregularShotInterval", "1"},
		{"FireDEPanzerfaust", "AmmoPerShot", "1"},
		{"FireDEPanzerfaust", "bHidden", "True"},
	};

	// What a soldier carries and how his controller fires it.
	struct FCrossingKit
	{
		UClass* Gun;
		UClass* Fire;
		// In order, the object names of the gun, its fire mode and its rounds.
		FSampleGunNames Names;
		const char* ControllerName;
		INT Rounds;
		UClass* ControllerClass;
		APawn* Target;
		// Seconds between the controller's beats.
		FLOAT Beat;
	};

	// The kit's weapon, mode and rounds carried hidden by Soldier, and his
	// controller beating against the kit's target.
	void ArmCrossingSoldier(UObject* Package, ULevel* Level, ALevelInfo* Info, APawn* Soldier, const FCrossingKit& Kit)
	{
		// Soldier must not be null: his Location is read at once as the place of the gun.
		CarrySampleGun(PlaceSampleGun(Package, Level, Info, Kit.Gun, Kit.Fire, Kit.Names, Soldier->Location, Kit.Rounds), Soldier);
		PlaceSampleCrossingShooter(Package, Level, Info, Kit.ControllerClass, Kit.ControllerName, Soldier, Kit.Target, Kit.Beat);
	}
}

bool AddSampleCrossingSoldiersScript(UObject* Inventory)
{
	// With either weapon class unregistered there is nothing to prepare, which counts as success
	// and not as a failure.
	if (!AWeapDEMP40_::PrivateStaticClass || !AWeapDEPanzerfaust::PrivateStaticClass)
		return true;
	UClass* MP40 = AWeapDEMP40_::GetClassObject();
	UClass* Launcher = AWeapDEPanzerfaust::GetClassObject();
	UClass* Rocket = AFireDEPanzerfaust::GetClassObject();
	// The MP40 gets the weapon events alone because it fires with the sub-machine guns' mode; the
	// Panzerfaust has a mode of its own to be scripted.
	if (!AddSampleWeaponEventsScript(MP40) || !AddSampleWeaponScript(Launcher, Rocket))
	{
		GlobalWarn->Logf("The sample's crossing soldiers' weapons lack a member they need");
		return false;
	}
	AddAnswerTrue(Rocket, "AllowFire");
	FPlainTestArchive Plain;
	// Linking waits until AllowFire has been added, so that it covers the new functions too. An
	// error left on Plain turns the result false below and keeps the defaults from being applied.
	for (UClass* Class : {MP40, Launcher, Rocket})
	{
		Class->Link(Plain, 1);
		Class->Bind();
	}
	// The crossing map places them.
	for (UClass* Class : {MP40, Launcher, Rocket, AFireSubMachineGun::GetClassObject()})
		Class->Flags |= OF_Importable;
	return !Plain.IsError && ApplyScriptDefaults(Inventory, SampleCrossingSoldiersDefaults, (INT)(sizeof(SampleCrossingSoldiersDefaults) / sizeof(SampleCrossingSoldiersDefaults[0])));
}

void PlaceSampleCrossingSoldiers(UObject* Package, ULevel* Level, ALevelInfo* Info, APawn* Commander, ATank* Sherman, float (*GroundAt)(float X))
{
	// ClientForceReload on the MP40's class is the sign that the inventory package's script is
	// there.
	if (!AWeapDEMP40_::PrivateStaticClass || !FindObject<UFunction>(AWeapDEMP40_::GetClassObject(), "ClientForceReload") ||
		!AInfantryGermany::PrivateStaticClass)
		return;
	APawn* German = nullptr;
	// Stops at the first pawn of that name; German stays null when the level has none.
	for (INT i = 0; i < Level->Actors.Num && !German; i++)
		if (auto* P = Cast<APawn>(Level->Actors[i]); P && strcmp(P->GetName(), RiseGermanName) == 0)
			German = P;
	UClass* Rifleman = AddSampleCrossingShooterClass(Package, "SampleCrossingRifleman", AWeapDEMP40_::GetClassObject(), 0.f);
	UClass* Hunter = AddSampleCrossingShooterClass(Package, "SampleCrossingTankHunter", AWeapDEPanzerfaust::GetClassObject(), SampleCrossingPanzerfaustRange);
	// Both controller classes are made before anyone is armed, so if one fails neither soldier
	// gets a weapon.
	if (!Rifleman || !Hunter)
		return;
	if (German)
		ArmCrossingSoldier(Package, Level, Info, German,
			{AWeapDEMP40_::GetClassObject(), AFireSubMachineGun::GetClassObject(), {SampleCrossingMP40GunName, "MP40Fire0", "MP40Rounds0"},
				"MP40Controller0", SampleCrossingMP40Rounds, Rifleman, Commander, SampleCrossingMP40Beat});

	// The German on the rise is already armed at this point; without a tank just the Panzerfaust
	// soldier is left out.
	if (!Sherman)
		return;
	// Facing the route to his north.
	APawn* Soldier = PlaceSampleCrossingGerman(Package, Level, Info, AInfantryGermany::GetClassObject(), SampleCrossingPanzerfaustSoldierName,
		SampleCrossingStandAt(AInfantryGermany::GetClassObject(), SampleCrossingPanzerfaustAtX, SampleCrossingPanzerfaustAtY, GroundAt), 16384);
	// His single round matches the Panzerfaust's ClipSize of 1 in the defaults.
	ArmCrossingSoldier(Package, Level, Info, Soldier,
		{AWeapDEPanzerfaust::GetClassObject(), AFireDEPanzerfaust::GetClassObject(), {SampleCrossingPanzerfaustGunName, "PanzerfaustFire0", "PanzerfaustRounds0"},
			"PanzerfaustController0", 1, Hunter, Sherman, SampleCrossingPanzerfaustBeat});
}
