#pragma once

class UClass;

// The soldiers' fire until the AI's firing controllers decide it: the
// mind's function SampleSoldierFire(), which its timer calls on every look
// beat. A soldier of the sample's firing list (SampleSoldierWeapons.h)
// with a game weapon takes the nearest living enemy in his line of sight
// that is engaged (his mind's Enemy, or one whose controller wants to
// fire), turns his controller's rotation, and so his shots, toward him
// and fires bursts at him: the weapon's start request (TryStartFire) on a
// beat of an even second, its reset (ResetFireState) on the next beat. No
// such enemy, or the soldier dead, ends a burst that runs.
bool AddSampleSoldierFire(UClass* Mind);

// The function's name, which the mind's timer looks up.
extern const char SampleSoldierFireName[];
