#pragma once
#include "core/base/Types.h"

class ULevel;

// The squads' part of the state line (QOR_STATE_REPORT): appended to Out
// (bounded by OutSize) for a level whose level info lists units, one entry
// per listed unit, as
//   "; squads: UnitUSA0 2/2 at (x, y, z) dest PathNodeA1 0 targets,
//   UnitGerman0 ..."
// (living members over member slots, the last computed centroid with one
// decimal, the destination's name or "none", and how many pawns the
// members' minds hold as targets). Nothing for a level without units.
void DescribeSquads(ULevel* Level, TCHAR* Out, INT OutSize);
