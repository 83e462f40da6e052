#pragma once
#include "core/base/Types.h"

class AUnit;

// How many pawns the minds of the unit's members hold in their target
// queues together (a pawn two members know counts once); 0 without a unit.
INT CountUnitTargets(AUnit* Unit);
