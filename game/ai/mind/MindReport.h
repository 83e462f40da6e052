#pragma once
#include "core/base/Types.h"

class ULevel;

// The minds' part of the state line (QOR_STATE_REPORT), after the squads':
// appended to Out (bounded by OutSize), one entry for each member of the
// level's listed units that a mind controls, as
//   "; minds: German0 yaw 3701 facing 4, ..."
// (the pawn's yaw, 0 to 65535, and the mind's facing policy). Nothing for
// a level without such members.
void DescribeMinds(ULevel* Level, TCHAR* Out, INT OutSize);
