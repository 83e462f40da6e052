/*
 * Arms the soldiers from one table that pairs a soldier's name with a weapon class, a fire class
 * and a number of rounds. AddSampleSoldierWeaponsScript uses it to script the inventory classes
 * and then applies their defaults; AddArmSampleSoldiers uses it to build a give function per row
 * and one game function that runs them on the tagged pawns. A row with a new weapon class also
 * needs its own defaults.
 */
#include "devkit/game/SampleSoldierWeapons.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleGunSounds.h"
#include "devkit/game/SampleRifleScript.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/pawn/Pawn.h"

#include <cstdio>
#include <cstring>

namespace
{

	struct FSoldierWeapon
	{
		const TCHAR* Soldier;
		const TCHAR* Weapon;
		const TCHAR* Fire;
		INT Rounds;
	};
	// The name in a row is both the tag searched for and a part of the give function's name, so it
	// must be unique and fit in an identifier.
	const FSoldierWeapon SoldierWeapons[] = {
		{"Rifleman0", "WeapUSM1Carbine", "FireUSM1Carbine", 60},
		{"Rifleman1", "WeapUSThompson", SampleThompsonFireName, 100},
		{"German0", "WeapDEK98_", "FireDEK98_", 30},
		{"German1", "WeapDESTG44_", "FireSubMachineGun", 120},
	};

	// ClipSize and ClipAmt are equal for each weapon, so it starts with a full clip.
	const FScriptDefault SoldierWeaponDefaults[] = {
		{"WeapUSM1Carbine", "ClipSize", "15"},
		{"WeapUSM1Carbine", "ClipAmt", "15"},
		{"WeapUSThompson", "ClipSize", "20"},
		{"WeapUSThompson", "ClipAmt", "20"},
		{"WeapDEK98_", "ClipSize", "5"},
		{"WeapDEK98_", "ClipAmt", "5"},
		{"WeapDESTG44_", "ClipSize", "30"},
		{"WeapDESTG44_", "ClipAmt", "30"},
		{"WeapUSM1Carbine", "ClientState", "4"},
		{"WeapUSThompson", "ClientState", "4"},
		{"WeapDEK98_", "ClientState", "4"},
		{"WeapDESTG44_", "ClientState", "4"},
		{"WeapUSM1Carbine", "FireRateAtten", "1"},
		{"WeapUSThompson", "FireRateAtten", "1"},
		{"WeapDEK98_", "FireRateAtten", "1"},
		{"WeapDESTG44_", "FireRateAtten", "1"},
	};
}

bool IsSampleArmedSoldier(const TCHAR* Name)
{
	// The comparison is case-sensitive, and a null name matches no row.
	for (const FSoldierWeapon& W : SoldierWeapons)
		if (Name && strcmp(Name, W.Soldier) == 0)
			return true;
	return false;
}


bool AddSampleSoldierWeaponsScript(UObject* Package)
{
	// Stops at the first row that fails, before any defaults are applied; rows already handled
	// keep their script.
	for (const FSoldierWeapon& W : SoldierWeapons)
		if (!AddSampleWeaponScript(FindObject<UClass>(Package, W.Weapon), FindObject<UClass>(Package, W.Fire)))
		{
			GlobalWarn->Logf("The sample soldiers' weapons lack the class %s or %s", W.Weapon, W.Fire);
			return false;
		}
	return ApplyScriptDefaults(Package, SoldierWeaponDefaults, (INT)(sizeof(SoldierWeaponDefaults) / sizeof(SoldierWeaponDefaults[0])));
}

// function ArmSampleSoldiers()
// {
//     local Pawn Other;
//     foreach AllActors(class'Pawn', Other, 'Rifleman0') GiveRifleman0Weapon(Other);
//     .. (a loop a soldier of the table)
// }
UFunction* AddArmSampleSoldiers(UClass* Game, UObject* Inventory)
{
	// A second call returns the function already built.
	if (UFunction* Found = FindObject<UFunction>(Game, "ArmSampleSoldiers"))
		return Found;
	// Holds the give functions in table order, so the later loop finds each row's function by the
	// same index.
	UFunction* Gives[sizeof(SoldierWeapons) / sizeof(SoldierWeapons[0])] = {};
	INT Row = 0;
	for (const FSoldierWeapon& W : SoldierWeapons)
	{
		const FSampleWeaponKit Kit = {FindObject<UClass>(Inventory, W.Weapon), FindObject<UClass>(Inventory, W.Fire), nullptr, W.Rounds};
		TCHAR Name[64];
		// "German1" becomes "GiveGerman1Weapon", 17 characters, well within the buffer.
		snprintf(Name, sizeof(Name), "Give%sWeapon", W.Soldier);
		// Failing here leaves ArmSampleSoldiers unmade, so no partial version of it remains.
		if (!(Gives[Row++] = AddGiveSampleWeapon(Game, Inventory, Name, Kit)))
			return nullptr;
	}
	UFunction* F = MakeFunction(Game, "ArmSampleSoldiers", 0);
	UProperty* Other = AddGameLocal(F, ObjectKind(), "Other", APawn::GetClassObject());
	LinkFunction(F);
	FScriptAssembler Code;
	Row = 0;
	for (const FSoldierWeapon& W : SoldierWeapons)
	{
		UFunction* Give = Gives[Row++];
		// The tag narrows the search to one soldier's name. Several pawns with that tag are all
		// armed, and with none the body does not run.
		Code.ForEach([&] { Code.Native(NATIVE_AllActors).ObjectConst(APawn::GetClassObject()).Local(Other).NameConst(W.Soldier).EndParms(); },
			[&] { Code.FinalCall(Give).Local(Other).EndParms(); });
	}
	FinishGameScript(Code, F);
	return F;
}
