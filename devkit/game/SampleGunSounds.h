#pragma once

class UObject;

// The sample guns' sounds, the mission bank's events
// (devkit/sound/SampleSound.h) as sounds of the inventory package:
// - the MG42 ("WeapDEMG42_"): FireLoopSound "MG42Loop", a loop held for
//   each burst, and FireStopSound "MG42Stop", played once as the burst
//   resets. The gun plays both through its script's
//   "event int PlaySoundEvt(Sound S, byte Slot, float Volume, int Flags,
//   float Radius, float Pitch, int A, int B)", which plays S at the gun
//   and answers the play's number, the handle the gun stops its loop by;
// - the mortar ("WeapDEMortar"): MortarFireSound "MortarShot", played once
//   a shot through the same script event;
// - the Thompson: its own fire mode "SampleThompsonFire" (a
//   "FireSubMachineGun" with the sub-machine guns' sample defaults) whose
//   FireSound "ThompsonBurst" is a one-shot heard once a firing sequence
//   (nothing stops a sequence's sound, so the bank's event ends itself).
// The inventory package's classes and the sub-machine guns' script must be
// in memory. False when a class or a sound is missing.
bool AddSampleGunSounds(UObject* Inventory);

// The Thompson's fire mode class of the sample.
extern const char SampleThompsonFireName[];
