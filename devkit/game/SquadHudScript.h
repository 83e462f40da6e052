#pragma once
#include "core/object/Object.h"

// The soldiers' package's script of the squad HUD: the wargame pawn's
// native DrawJEXHudC(Canvas C, HUD H, int Third, int Mode). False when the
// class is missing.
bool AddSquadHudScript(UObject* Package);
