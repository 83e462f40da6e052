#pragma once
#include "core/base/Types.h"

class ULevel;

// The manned guns' part of the state line (QOR_STATE_REPORT), appended to
// Out (OutSize characters with the terminator):
//   "; guns MG42Gun0 of German2 aim 0/32768 burst 1"
// each MG42 of the level with a gunner and each usable gun in use, in the
// level's actor order: its name, its crew member's, its aim's pitch and
// yaw (16 bits) and whether a burst runs (the MG42's burst flag, the
// usable gun's first mode in a burst). Nothing without a level or a
// manned gun.
void DescribeMountedGuns(ULevel* Level, TCHAR* Out, INT OutSize);
