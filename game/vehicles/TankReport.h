#pragma once
#include "core/base/Types.h"

class ULevel;

// The tanks' part of the state line (QOR_STATE_REPORT), appended to Out
// (OutSize characters with the terminator), one entry per tank of the
// level in the order of its actor list:
//   "; tanks: Sherman0 at (x, y, z) yaw 61234 tracks 120.5/118.0 stuck 0.0
//   health 100 fire 12.40/0.00/3.25, ..."
// (place with one decimal, yaw in rotation units, each track's speed, the
// time stuck, the health and the level times of the next main-gun,
// coaxial and bow-gun shots), and for a tank its AI drives " ai 0x5 claimed 3" (the
// controller's TankFlags and the count of points the tank claims); then
// the gun controllers, in the same order:
//   "; tank guns: SampleShermanMainGun0 on PanzerIV0 turret 3604 gun 0,
//   SampleShermanBowGun0 on GermanOnRise0 bow 3630/-578, ..."
// (the current target or "none", and its tank's turret yaw and gun pitch
// for a main gun, the bow gun's yaw and pitch for a bow gun). Nothing for a level without tanks (and in the
// online build, which has no tank class).
void DescribeTanks(ULevel* Level, TCHAR* Out, INT OutSize);
