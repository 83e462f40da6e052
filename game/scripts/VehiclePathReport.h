#pragma once
#include "core/base/Types.h"

class ULevel;

// The triggered scripts' vehicle part of the state line (QOR_STATE_REPORT),
// appended to Out (OutSize characters with the terminator): each record of
// the level info's vehicle paths, then each triggered script waiting on a
// tank, as
//   "; vehicle paths: Sherman0 to PathNodeT2 2/3, CrossingScript0 waits 573 on Sherman0"
// (the node it drives to and its place in the path, "done at <node>" once
// finished; the wait's latent number, 573 the move wait and 574 the
// rotate wait). Nothing when neither is there (always in the online
// build, whose vehicle actions start nothing).
void DescribeVehiclePaths(ULevel* Level, TCHAR* Out, INT OutSize);
