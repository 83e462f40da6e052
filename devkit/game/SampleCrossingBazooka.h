#pragma once

class ALevelInfo;
class ULevel;
class UObject;

// The crossing's player's Bazooka. The crossing plays under the engine's
// plain game info, whose player is a plain pawn under a plain player
// controller: he takes the Bazooka from "BazookaPickup0" (a
// "SampleBazookaPickup" of the inventory package, devkit/game/SampleK98Pickup.h's
// pickup giving a "WeapUSBazooka" with its mode "FireUSBazooka" and
// SampleCrossingBazookaRounds rockets) lying just ahead of his start, and R
// (the controls' "Fire") fires it.
//
// The mode's shot ("DoFireEffect") is a rocket, the inventory package's
// "SampleBazookaRocket" (devkit/game/SampleCrossingShells.h's projectile,
// SampleCrossingRocketDamage to the pawn it hits), from where the weapon's
// shots start along the holder's aim:
//
//   event DoFireEffect()
//   {
//       local Actor S; local rotator Aim;
//       Aim = Weapon.GetFireAim();
//       S = Spawn(class'SampleBazookaRocket',,, Weapon.GetFireOrigin(), Aim);
//       if (S != None) { S.Instigator = Instigator; S.Velocity = vector(Aim) * SampleCrossingRocketSpeed; }
//   }
constexpr int SampleCrossingBazookaRounds = 2;
constexpr int SampleCrossingRocketDamage = 40;
constexpr float SampleCrossingRocketSpeed = 2000.f;
// The pickup's place: 40 ahead (+X) of the player's start.
constexpr float SampleCrossingBazookaAtX = 340.f;
constexpr float SampleCrossingBazookaAtY = 1000.f;
extern const char SampleCrossingBazookaPickupName[];
extern const char SampleCrossingRocketClassName[];

// The Bazooka's and its mode's script, the rocket and the pickup class in
// the inventory package; false without a class or member they need.
bool AddSampleCrossingBazookaScript(UObject* Inventory);

// The pickup on the crossing; GroundAt gives the ground's height at a
// world X. Nothing without the pickup class.
void PlaceSampleCrossingBazooka(UObject* Package, ULevel* Level, ALevelInfo* Info, float (*GroundAt)(float X));
