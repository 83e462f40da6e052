#pragma once
#include "core/base/Types.h"

class UClass;
class UFunction;
class UObject;

// The sample's rifle, the game's M1: the instant fire's script
// (AllowFire, and DoFireEffect, one bullet from where its game weapon's
// shots start along its controller's rotation) and, in the inventory
// package, the script of "WeapUSM1_" (a wargame weapon: clip 8, ready in every
// mode, its rounds taken from the clip and the first ammunition, a forced
// reload filling the clip, its first-person model moved every tick, its
// mesh and crosshair from devkit/game/SampleRifleArt.h) with its mode "FireUSM1_" (an instant
// fire: trace 10000, a player's damage 25 to 35, everyone else's 10 to 20,
// momentum 5000, one impact in 3, a shot every 0.3 s, a reload when a shot
// needs one) and its attachment "SampleRifleAttachment" (the shots start
// at the first-person rifle's muzzle, or at the holder's hand seen from
// outside). The engine's script package and the inventory package's
// classes must be in memory.
extern const TCHAR SampleRifleClassName[];
extern const TCHAR SampleRifleFireClassName[];
extern const TCHAR SampleRifleAttachmentClassName[];
bool AddSampleRifleScript(UObject* Package);

// The sample rifle's weapon events (ready in every mode, rounds from the
// clip and the first ammunition, the server's clip, a forced reload
// filling the clip, a client's stop) on another weapon class of the
// inventory package, and the reload on a shot that needs one on its mode
// class; false when a class or an engine member is missing.
bool AddSampleWeaponScript(UClass* Weapon, UClass* Fire);
// The weapon events alone, for a gun whose crew reloads it (no reload on
// the shot that empties it).
bool AddSampleWeaponEventsScript(UClass* Weapon);

// The event "Event(out bool bAnswer) { bAnswer = true; }" on Class (with
// an int parameter named Before ahead of the answer when given); an event
// of that name already there is kept.
void AddAnswerTrue(UClass* Class, const TCHAR* Event, const TCHAR* Before = nullptr);

// What a give function below hands its holder: a weapon, its first mode,
// a strike as its second (null: none) and the rounds of its ammunition.
struct FSampleWeaponKit
{
	UClass* Weapon;
	UClass* Fire;
	UClass* Strike;
	INT Rounds;
};

// The game info's function FunctionName(Pawn Holder) that arms a pawn
// with the kit (with the sample rifle's attachment, no least pull-back; a
// pawn that holds a weapon keeps it); null when a class is missing. The
// sample rifle's (with its strike, devkit/game/SampleMeleeScript.h, and 40
// rounds) is "GiveSampleRifle".
UFunction* AddGiveSampleWeapon(UClass* Game, UObject* Inventory, const TCHAR* FunctionName, const FSampleWeaponKit& Kit);
UFunction* AddGiveSampleRifle(UClass* Game, UObject* Inventory);
// The function that arms the player's pawn with a sample rifle and then
// calls ArmSoldiers (the soldiers' arming, devkit/game/SampleSoldierWeapons.h).
UFunction* AddGiveSampleRifles(UClass* Game, UFunction* GiveOne, UFunction* ArmSoldiers);
