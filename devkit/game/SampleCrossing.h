#pragma once
#include "core/math/Vector.h"

class ATank;
class ULevel;
class UObject;

// The offline build's tank map ("M02_CROSSING"): one large room, tall
// enough for a tank's ground probes (they start 1000 above a wheel), whose
// floor is a 64 x 64 terrain rising gently along +X; a player start, path
// nodes marked bTankFriendly and a cover node, linked by the path builder;
// a Sherman ("Sherman0", of the map's own script class SampleSherman, which
// hands itself its two wheel actors ("Sherman0Track0" and
// "Sherman0Track1", riding beside the hull, skinned with a wheel rotator
// and a tread panner) through CheckAddToWheels as it enters play, runs the
// tank's per-frame job, keeps its approach vector at its velocity and
// answers its claims' events) driven by its AI controller along the nodes
// to the goal (devkit/game/SampleCrossingAI.h, with its unit and the two
// soldiers), with its commander ("Commander0") riding in the hatch, and a
// parked Panzer IV (with wheel actors of its own, which no script hands
// it) ("PanzerIV0"). Both tanks raise the map's dust (SampleTankDust, an
// emitter of a few fading puffs behind the hull) as their moving effect.
// Both tanks stand on the pawn list's American side (the side their
// footprints are looked up in). Only qoroff plays it: the online build
// registers no vehicle classes.

extern const TCHAR SampleCrossingName[];
extern const TCHAR SampleCrossingFile[];

constexpr FVector SampleShermanAt(400.f, 1500.f, 140.f);
constexpr INT SampleShermanYaw = 0;
// The Sherman's top speed (the Panzer keeps the drive's 150).
constexpr FLOAT SampleShermanMaxSpeed = 300.f;
constexpr FVector SamplePanzerAt(2018.f, 917.f, 200.f);
constexpr INT SamplePanzerYaw = 60446;

// Each tank's health: the Panzer's is eight of the Sherman's shells
// (devkit/game/SampleCrossingShells.h); the Sherman, which drives its
// scripted path through the Panzer's fire, the Pak36 and the Panzerfaust, stands sixteen of the Panzer's.
constexpr INT SampleTankHealth = 200;
constexpr INT SampleShermanHealth = 400;

// The sample tanks are drawn as a skeletal hull (bones "Hull", "Turret",
// "Gun", "BowGun" and "Coax", a box on each) whose tag "Eye", on the
// turret, is their eye: at SampleTankEyeAt in the tank's frame, over the
// hatch. The main gun's muzzle is the tag SampleGunMuzzleTag at the end of
// its barrel, the bow gun's the tag SampleBowGunMuzzleTag at the end of
// its (the tanks' BowGunMuzzleTag); the bone "Coax" sits at the coaxial
// gun's muzzle.
constexpr FVector SampleTankEyeAt(0.f, 0.f, 70.f);
inline constexpr char SampleGunMuzzleTag[] = "GunMuzzle";
inline constexpr char SampleBowGunMuzzleTag[] = "BowGunMuzzle";

// The sample tanks' drive, given to Tank where it stands: eight wheel
// records (four a track, alternating, 20 in size, 60 below its centre, 90
// and 30 ahead and behind, 55 to each side), four a track counted, top
// speed 150, drive 600, turn rate 8000, tread pan divisor 50, footprint
// 220 x 130.
void SetSampleTankDrive(ATank* Tank);

// Builds the map's level into Package; the engine's and the game's
// classes must carry their script parts (without the vehicles' the map
// holds the room, the terrain and the points only).
ULevel* BuildSampleCrossingLevel(UObject* Package);

// Builds the map into a new package and saves it to Filename through the
// global file manager. False when the save failed.
bool WriteSampleCrossingMap(const TCHAR* Filename);
