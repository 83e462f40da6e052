#pragma once

class UClass;
class UObject;

// The crossing's tank shells (devkit/game/SampleCrossing.h): the map's
// class SampleTankShell, a projectile flying at most SampleShellSpeed; a
// pawn it hits is dealt SampleShellDamage (its "TakeDamage": a tank's
// health falls), and the shell is gone at whatever it hits.
// AddSampleMainGunShot gives a main gun's class its "FireMainGun": a shell
// spawned a fifth of the way from its tank toward the current target (clear
// of the tank's own cylinder: the script reads no muzzle bone), the tank
// its instigator, flying at the target. False when a member is missing.
constexpr float SampleShellSpeed = 3000.f;
constexpr int SampleShellDamage = 25;
UClass* AddSampleTankShellClass(UObject* Package);
bool AddSampleMainGunShot(UObject* Package, UClass* Gun);
