#pragma once
#include "core/math/Vector.h"

class ALevelInfo;
class ULevel;
class UObject;

// The sample's manned MG42 in room B: "MG42Mount0" (the mount, facing the
// doorway from behind the ramp) with "MG42Gun0" on it (the gun, its fire
// mode "MG42Fire0" and its rounds "MG42Rounds0"), manned by "German2",
// who holds it as his weapon and his mounted gun. His mind's look beat
// fires it at an enemy he sees (devkit/game/SampleSoldierFire.h: bursts
// through the gun's start request, ended by its reset); the gun's Tick
// turns it every frame toward where its gunner's controller looks, within
// the mount's limits (yaw SampleMG42YawLimit, pitch SampleMG42PitchLimit).
constexpr FVector SampleMG42MountAt(1050.f, 150.f, 30.f);
constexpr int SampleMG42MountYaw = 32768;
constexpr int SampleMG42YawLimit = 8192;
constexpr int SampleMG42PitchLimit = 2048;
extern const char SampleMG42GunnerName[];

// The inventory package's script of the MG42 ("WeapDEMG42_" with the
// sample weapons' events, its Tick, its clip and fire rate; "FireDEMG42_"
// as an instant fire: a trace of 10000, everyone else's damage 2 to 4 a
// bullet, a shot every 0.15 s). The engine's script package and the
// inventory package's classes must be in memory.
bool AddSampleMountedGunsScript(UObject* Inventory);

// The mount, the gun, its mode and rounds, placed and joined to German2
// (already placed); nothing without the inventory package's script or
// without German2.
void PlaceSampleMountedGuns(UObject* Package, ULevel* Level, ALevelInfo* Info);

// The name of the Index-th soldier who mans a gun of the sample and fires
// it at the enemies he sees: null past the last.
const char* SampleMountedGunner(int Index);
