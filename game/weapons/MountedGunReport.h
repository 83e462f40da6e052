#pragma once
#include "core/base/Types.h"

class ULevel;

// The manned guns' part of the state line (QOR_STATE_REPORT), appended to
// Out (OutSize characters with the terminator):
//   "; guns MG42Gun0 of German2 aim 0/32768 burst 1"
// each MG42 of the level with a gunner and each usable gun in use, in the
// level's actor order: its name, its crew member's, its aim's pitch and
// yaw (16 bits) and whether a burst runs (the MG42's burst flag, the
// usable gun's first mode in a burst, the mortar's shot under way,
// bMortarFiring). A mortar adds " crew GLS": 1 or 0 for whether its
// gunner, its loader and its second loader play their mortar animation
// ("de_mortar_gunner_adjust", "de_mortar_loader_1_fire",
// "de_mortar_loader_2_fire") on any channel. Nothing without a level or a
// manned gun.
void DescribeMountedGuns(ULevel* Level, TCHAR* Out, INT OutSize);
