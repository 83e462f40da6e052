#pragma once

class FScriptAssembler;
class UClass;
class UObject;
class UProperty;

// The crossing tanks' coaxial and bow-gun flashes (devkit/game/SampleCrossing.h):
// classes of the map over the vehicles' flashes, SampleShermanCoaxFlash
// (over MuzzleFlashShermanTankCoaxGun) for the Sherman's coaxial gun and
// SampleShermanBowFlash (over MuzzleFlashShermanTankBowGun) for each
// tank's bow gun (the vehicles' flashes hold none of a German tank's).
// Each carries two sprite emitters in its defaults, in the order its
// operations take them: the steady part (emitter 0, which a fire loop
// holds and releases; the tank guns have none) and the shot's part
// (emitter 1), both spawning only when triggered: SampleTankFlashBurst
// glows a trigger, SampleTankFlashSize across, living SampleTankFlashLife
// seconds, shot ahead along the muzzle. Each tank's PostBeginPlay spawns
// one for each of its burst-firing guns into the gun's member Flash,
// riding on the tank; each bullet of the gun's burst sets it at the
// muzzle it leaves (the bone CoaxMuzzleBoneName, the tag BowGunMuzzleTag),
// along the barrel, and triggers the flash's shot part.
constexpr int SampleTankFlashBurst = 2;
constexpr float SampleTankFlashLife = 0.12f;
constexpr float SampleTankFlashSize = 10.f;

// The flash class of a gun's bursts (a bow gun's or the coaxial gun's);
// null when the vehicles' flashes or the emitters' members are absent.
UClass* AddSampleTankFlashClass(UObject* Package, bool bBowGun);

// Adds the member "var jexMuzzleFlash Flash;" to Gun and emits into Code
// (the gun's burst event, Muzzle its Coords local holding the muzzle's
// frame) "if (Flash != None) { Flash.SetLocation(Muzzle.Origin);
// Flash.SetRotation(rotator(Muzzle.XAxis)); Flash.Emitters[1].Trigger(); }".
// False when a member is missing.
bool EmitSampleTankFlashShot(FScriptAssembler& Code, UClass* Gun, UProperty* Muzzle);

// Emits into Code (the tank's PostBeginPlay, Gun the tank's member holding
// the gun, GunClass its class): "Gun.Flash = Spawn(<flash class>,,,
// Location, Rotation); Gun.Flash.SetBase(self);". Nothing when GunClass
// has no Flash.
void EmitSampleTankFlashSpawn(UObject* Package, FScriptAssembler& Code, UProperty* Gun, UClass* GunClass, bool bBowGun);
