#pragma once
#include "core/math/Vector.h"

class ALevelInfo;
class APawn;
class ATank;
class ATankController;
class ULevel;
class UObject;

// The tank map's guns (devkit/game/SampleCrossing.h): each tank's script
// (the Sherman's SampleSherman, the Panzer's SamplePanzer) spawns its main
// and bow gun controllers as it begins play (of the map's classes
// SampleShermanMainGun, SampleShermanBowGun, SamplePanzerMainGun,
// SamplePanzerBowGun, over the models' gun controllers) into its members
// MainGun and BowGun, binds them to itself and its controller (the
// Sherman's controller's MainGunController is its main gun) and hands
// each the enemy the map gave the tank (MainGunEnemy, BowGunEnemy: the
// Sherman's main gun the Panzer IV, its bow gun the German on the rise,
// the Panzer's main gun the Sherman, its bow gun the friend on the route).
// A gun's BeginPlay starts its 0.5 s looping timer; each beat adds its
// enemy to its queue while the tank controller has it in sight and runs
// the gun's timer; its "SetContactedTarget" keeps the record's aim point
// and seen time; each frame its Tick runs the model's tick job, which
// keeps the tank controller's gun targets, faces the hull, aims the gun
// and raises the firing events (devkit/game/SampleCrossingShells.h,
// devkit/game/SampleCrossingBursts.h). Each gun that fires bursts (the
// Sherman's coaxial gun on its main gun, each bow gun) gets its flash at
// its muzzle (devkit/game/SampleCrossingFlashes.h).
// Both tanks get their turret, gun and bow-gun rates and limits. The
// Sherman carries its top machine gun "ShermanTopGun0" (a
// WeapUSSherman50cal on the turret, its tank the gun's mount, with its fire
// mode; no flash is spawned for it yet); nobody mans it.
//
// "GermanOnRise0" stands on "Rise0", a low block ahead of the route's end
// and off the line between the tanks, inside the Sherman's bow-gun arc all
// along its route.

// The rise and the soldier's place on it (the block's top at its Z).
constexpr FVector SampleRiseMin(1880.f, 1280.f, 0.f);
constexpr FVector SampleRiseMax(2040.f, 1380.f, 150.f);
constexpr FLOAT SampleShermanBowGunMaxAngle = 30.f;

// Emits into Code (a tank class's PostBeginPlay) the spawn and binding of
// its two gun controllers, adding the members above to Tank. True when
// the vehicles' classes are absent (nothing emitted); false when a member
// is missing.
class FScriptAssembler;
class UClass;
bool EmitSampleTankGunSpawns(UObject* Package, UClass* Tank, FScriptAssembler& Code);
// class SamplePanzer extends TankPanzerIV, whose PostBeginPlay spawns its
// guns; null when a member is missing.
UClass* AddSamplePanzerClass(UObject* Package);

// Places the rise and the soldier and gives the tanks their rates, limits
// and the enemies their guns watch.
void PlaceCrossingGuns(UObject* Package, ULevel* Level, ALevelInfo* Info, ATank* Sherman, ATank* Panzer, ATankController* ShermanDriver,
	ATankController* PanzerDriver, APawn* Friend);
