#pragma once
#include "core/math/Vector.h"

class AController;
class ALevelInfo;
class APawn;
class ATank;
class UClass;
class ULevel;
class UObject;

// The tank map's anti-tank gun (devkit/game/SampleCrossing.h): a Pak36
// ("Pak36Gun0", its mode "Pak36Fire0", its shells "Pak36Rounds0") at the
// field's south edge, its carriage turned north toward the Sherman's route
// (away from the triggered script's path), with its
// gunner "PakGunner0" behind it and its loader "PakLoader0" beside it
// (soldiers of the map's SampleCrossingPakCrew, an InfantryGermany whose
// "AddAnimToQueueSimple" plays the animation named on channel
// SampleCrossingPakCrewChannel and counts it, QueuedAnims and LastAnim).
//
// The gunner's controller ("PakGunnerController0", of the map's
// SampleCrossingPakGunner, an AI controller whose enemy and focus are the
// Sherman) fires at a steady beat: every SampleCrossingPakBeat seconds it
// ends the last shot's request, or, with the gun loaded, turns toward the
// Sherman (the gun's FaceRotation with it) and starts a shot. The shot
// queues the gunner's "pak_gunner_fire" and sends the loader's controller
// ("PakLoaderController0", of SampleCrossingPakLoader) "ReloadTurret": the
// loader queues "pak_loader_reload" and, SampleCrossingPakReloadSeconds
// later, his script ends the reload (the gun's FinishReload), which
// answers him "NotifyReloadFinished" (counted, ReloadsFinished).
constexpr FVector SampleCrossingPakAt(1500.f, 250.f, 0.f);
constexpr int SampleCrossingPakYaw = 16384;
constexpr float SampleCrossingPakBeat = 1.5f;
constexpr float SampleCrossingPakReloadSeconds = 2.f;
// Four shots: the Sherman, which takes them on top of the Panzer's fire, still
// drives its scripted path to its end.
constexpr int SampleCrossingPakRounds = 4;
// What a shot costs the tank it hits.
constexpr int SampleCrossingPakShotDamage = 8;
constexpr int SampleCrossingPakCrewChannel = 13;
constexpr float SampleCrossingPakCrewAnimRate = 0.25f;
extern const char SampleCrossingPakGunnerName[];
extern const char SampleCrossingPakLoaderName[];
extern const char SampleCrossingPakGunName[];

// The inventory package's script of the Pak36: the sample weapons' events
// on "WeapDEPak36_" (no reload on the shot: the loader reloads), its
// muzzle at its own place ("GetMuzzleLocationWorld"), "FireDEPak36_"
// agreeing to every shot, and the pair's defaults (one round a clip, the
// shot's damage and reach). False without a class or member it needs.
bool AddSampleCrossingPak36Script(UObject* Inventory);

// The crossing's shooters' controller class ClassName (an AI controller of
// the map, joining the level's controllers as it begins play): on each
// beat of its looping timer it ends the last beat's shot request, or, with
// an enemy, turns its soldier toward it and asks the soldier's weapon, a
// Gun, to fire; with a Range above 0 only while the enemy is within it. A
// turret gun (the Pak36) is turned too (its FaceRotation) and waits out
// its reload. Null without a class or member it needs.
UClass* AddSampleCrossingShooterClass(UObject* Package, const char* ClassName, UClass* Gun, float Range);

// Where a soldier of Class stands on the ground at (X, Y): GroundAt gives
// the ground's height at a world X.
FVector SampleCrossingStandAt(UClass* Class, float X, float Y, float (*GroundAt)(float X));
// A German of the crossing (team 2, full health) of Class named Name, At,
// facing Yaw.
APawn* PlaceSampleCrossingGerman(UObject* Package, ULevel* Level, ALevelInfo* Info, UClass* Class, const char* Name, const FVector& At, int Yaw);
// Soldier's controller of Class named Name, at his place and facing his
// way; PlaceSampleCrossingShooter's (of a class of
// AddSampleCrossingShooterClass) beats every Beat seconds against Target.
AController* PlaceSampleCrossingController(UObject* Package, ULevel* Level, ALevelInfo* Info, UClass* Class, const char* Name, APawn* Soldier);
AController* PlaceSampleCrossingShooter(UObject* Package, ULevel* Level, ALevelInfo* Info, UClass* Class, const char* Name, APawn* Soldier, APawn* Target, float Beat);

// Places the gun and its crew against Sherman; GroundAt gives the
// ground's height at a world X. Nothing without the inventory package's
// script of the gun.
void PlaceSampleCrossingPak36(UObject* Package, ULevel* Level, ALevelInfo* Info, ATank* Sherman, float (*GroundAt)(float X));
