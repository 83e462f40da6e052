#pragma once

class ALevelInfo;
class APawn;
class ATank;
class ULevel;
class UObject;

// The crossing's German infantry weapons (the crossing runs no infantry
// AI: each soldier's controller is the map's scripted shooter of
// devkit/game/SampleCrossingPak36.h, beating on a looping timer).
//
// The German on the rise ("GermanOnRise0", devkit/game/SampleCrossingGuns.h)
// carries an MP40 ("MP40Gun0", a WeapDEMP40_ with the sub-machine guns'
// mode "MP40Fire0" and its rounds "MP40Rounds0") and fires it in short
// bursts at the Sherman's commander in his hatch: his controller
// ("MP40Controller0", of the map's SampleCrossingRifleman) beats every
// SampleCrossingMP40Beat seconds, starting a burst on one beat and ending
// it on the next.
constexpr float SampleCrossingMP40Beat = 0.3f;
constexpr int SampleCrossingMP40Clip = 32;
constexpr int SampleCrossingMP40Rounds = 96;
extern const char SampleCrossingMP40GunName[];

// The Panzerfaust soldier ("PanzerfaustSoldier0", an InfantryGermany of team
// 2) crouched south of the Sherman's route with one Panzerfaust
// ("PanzerfaustGun0", a WeapDEPanzerfaust with its mode "PanzerfaustFire0",
// one round): his controller ("PanzerfaustController0", of the map's
// SampleCrossingTankHunter) fires it at the Sherman once the tank is within
// SampleCrossingPanzerfaustRange; the rocket's trace costs the tank
// SampleCrossingPanzerfaustDamage.
constexpr float SampleCrossingPanzerfaustAtX = 1000.f;
constexpr float SampleCrossingPanzerfaustAtY = 1150.f;
constexpr float SampleCrossingPanzerfaustRange = 450.f;
constexpr float SampleCrossingPanzerfaustBeat = 0.25f;
constexpr int SampleCrossingPanzerfaustDamage = 30;
extern const char SampleCrossingPanzerfaustGunName[];
extern const char SampleCrossingPanzerfaustSoldierName[];

// The inventory package's script of the MP40 and the Panzerfaust: the
// sample weapons' events and their clips (the MP40's mode, the sub-machine
// guns', is the soldiers' table's, devkit/game/SampleSoldierWeapons.h; the
// Panzerfaust's agrees to every shot). False without a class or member it
// needs.
bool AddSampleCrossingSoldiersScript(UObject* Inventory);

// Arms the German on the rise (his enemy Commander) and places the
// Panzerfaust soldier against Sherman; GroundAt gives the ground's height
// at a world X. Nothing without the inventory package's script.
void PlaceSampleCrossingSoldiers(UObject* Package, ULevel* Level, ALevelInfo* Info, APawn* Commander, ATank* Sherman, float (*GroundAt)(float X));
