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
// The tag of the soldier the story rules arm besides the player.
extern const TCHAR SampleRifleSoldierTag[];
bool AddSampleRifleScript(UObject* Package);

// The game info's functions that arm a pawn with a sample rifle (with its
// mode, its strike (devkit/game/SampleMeleeScript.h), its attachment and 40 rounds, no least pull-back; a pawn that holds a weapon keeps
// it) and that arm
// the player's pawn and every pawn tagged SampleRifleSoldierTag; null when
// the inventory package (Inventory) lacks the rifle.
UFunction* AddGiveSampleRifle(UClass* Game, UObject* Inventory);
UFunction* AddGiveSampleRifles(UClass* Game, UFunction* GiveOne);
