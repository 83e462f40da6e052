#pragma once

class UClass;
class UObject;

// The crossing's machine-gun bullets and turret reset
// (devkit/game/SampleCrossing.h). SampleTankBulletFire, a hit-scan fire
// mode of the map's own, deals a few points of damage to what its trace
// meets. AddSampleGunBurstShot gives a gun controller's class its burst
// event, "FireCoaxGun" on a main gun and "FireBowGun" on a bow gun: one
// bullet traced at the current target from the gun's muzzle (the
// coaxial gun's the bone CoaxMuzzleBoneName, a bow gun's the mesh tag
// BowGunMuzzleTag) through the gun's own fire mode (spawned at its first shot, the tank its
// instigator), the tank's NextCoaxFireTime or NextBowGunFireTime moved on
// by SampleBulletSpacing. AddSampleTurretReset gives a main gun's class its
// "ResetTurret": the aim step toward a point far ahead along the hull,
// which ends the reset (turret and gun set square to the hull) once the gun
// is on it, and answers whether the turret is still turning. Both are
// false when a member is missing.
constexpr float SampleBulletSpacing = 0.15f;
constexpr float SampleBulletDamageMin = 4.f;
constexpr float SampleBulletDamageMax = 8.f;
UClass* AddSampleTankBulletFireClass(UObject* Package);
bool AddSampleGunBurstShot(UObject* Package, UClass* Gun, bool bBowGun);
bool AddSampleTurretReset(UClass* Gun);
