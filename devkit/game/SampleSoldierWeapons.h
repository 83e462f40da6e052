#pragma once
#include "core/base/Types.h"

class UClass;
class UFunction;
class UObject;

// The weapons the sample's soldiers carry beside the player's M1:
// "Rifleman0" an M1 Carbine ("WeapUSM1Carbine", mode "FireUSM1Carbine",
// clip 15, 60 rounds), "Rifleman1" a Thompson ("WeapUSThompson", mode
// "FireSubMachineGun", clip 20, 100 rounds), "German0" a K98 ("WeapDEK98_",
// mode "FireDEK98_", clip 5, 30 rounds) and "German1" an StG44
// ("WeapDESTG44_", mode "FireSubMachineGun", clip 30, 120 rounds). The
// mission tags each of them with his name; the story rules find them so.

// Whether the soldier of that name carries a weapon of the table.
bool IsSampleArmedSoldier(const TCHAR* Name);

// The inventory package's script of the table's weapons and modes (the
// sample rifle's weapon events, devkit/game/SampleRifleScript.h) with their
// clips, ready and firing at their normal rate.
bool AddSampleSoldierWeaponsScript(UObject* Package);

// The game info's function ArmSampleSoldiers() that arms each pawn tagged
// with a soldier's name of the table with his weapon (one give function a
// soldier, "GiveRifleman0Weapon" ..); null when the inventory package
// lacks a class.
UFunction* AddArmSampleSoldiers(UClass* Game, UObject* Inventory);
