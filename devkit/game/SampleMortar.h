#pragma once
#include "core/math/Vector.h"

class ALevelInfo;
class FScriptAssembler;
class ULevel;
class UObject;
class UProperty;

// The sample's German mortar and its crew, in the mortar pit beyond room
// B's far wall (a closed room of its own, SampleMortarPitMin to
// SampleMortarPitMax, devkit/level/MissionMap.h), out of everybody's sight
// and away from the rooms' doorway and corner points: "MortarGun0" (a
// "WeapDEMortar" with its mode "MortarFire0", a "FireDEMortar", and its
// shells "MortarRounds0"), laid toward room B, its Gunner "German3", its
// Loader "German4" and its SecondLoader "German5" (soldiers of the crew
// class, of no unit). German3's controller, "SampleMortarGunner", fires
// it at a steady pace: every SampleMortarBeat seconds it starts a shot
// through the gun's start request or ends the last with its reset (the
// mode's ShotInterval, 3 s, longer than a beat, lets one shot through a
// start); the loaders' controllers are "SampleMortarCrewController" (an
// AI controller that passes its soldier's animation ends on to him; the
// gunner's is one too).
// Each shot queues the crew's three animations and plays the mission
// bank's "MortarShot" (devkit/game/SampleGunSounds.h).
constexpr FVector SampleMortarPitMin(1216.f, 128.f, 0.f);
constexpr FVector SampleMortarPitMax(1472.f, 384.f, 224.f);
constexpr unsigned char SampleMortarPitZone = 5;
constexpr FVector SampleMortarAt(1344.f, 256.f, 20.f);
constexpr int SampleMortarYaw = 32768;
constexpr int SampleMortarPitch = 8192;
constexpr float SampleMortarBeat = 2.f;
constexpr int SampleMortarRounds = 100;
extern const char SampleMortarGunnerName[];
extern const char SampleMortarLoaderName[];
extern const char SampleMortarSecondLoaderName[];
extern const char SampleMortarGunnerControllerName[];
extern const char SampleMortarCrewControllerName[];

// The crew's soldier class "SampleMortarCrew" (a "InfantryGermany" of the
// soldiers' package) answers the mortar's queue request,
// "AddAnimToQueueFull" (name Anim, ..., float Tween, class Callback, ...):
// the animation played on channel SampleMortarCrewChannel at
// SampleMortarCrewAnimRate (the sample's sequences are short), an object
// of the callback class to go with it (none without a class; each soldier
// keeps the one he last made, KeptExtra, and makes another only for
// another class), and QueuedAnims counted. When the animation ends ("AnimEnd" on that
// channel), or on the soldier's next tick ("Timer") when he cannot play it, the object's
// "CrewAnimEnded(Pawn Crew, Weapon Mortar)" runs with the crew's Mortar
// (the gun he serves, set where he is placed). The map gives the gunner
// and the first loader their posts' callback objects (KeptExtra, its class
// KeptExtraClass), so that a shot makes no object and the map brings the
// classes' script parts in with it (a running level loads no more
// script). False without a member it needs.
constexpr int SampleMortarCrewChannel = 13;
constexpr float SampleMortarCrewAnimRate = 0.25f;
extern const char SampleMortarCrewClassName[];
bool AddSampleMortarCrewClass(UObject* Characters);

// The inventory package's script of the mortar: the sample weapons'
// events on "WeapDEMortar" and "FireDEMortar" (clip 100; the mode agrees
// to every shot, one every 3 s), the mortar's
// "FireWithoutCrew" (a shot with no crew animation is done at once: its
// bMortarFiring cleared), the callbacks' "CrewAnimEnded" (the gunner's:
// bGunnerAdjusting cleared, and the whole shot done when no loader
// animation goes with it, no Loader or bSkipLoaders; the first loader's:
// the shell is in, bMortarFiring and bCrewAnimQueued cleared) and the
// gunner's controller class. The engine's script package and the
// inventory package's classes must be in memory.
bool AddSampleMortarScript(UObject* Inventory);

// The mortar, its mode and shells and its three soldiers placed in the
// pit; nothing without the inventory package's or the crew's script.
void PlaceSampleMortar(UObject* Package, ULevel* Level, ALevelInfo* Info);

// In a pawn's begin play: the crew's controllers by their tags
// ("German3" the gunner's SampleMortarGunner class, the loaders
// SampleMortarCrewController), so that no mind takes them.
void EmitLetSampleMortarCrewController(FScriptAssembler& Code, UProperty* ControllerClass);
