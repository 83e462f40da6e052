#pragma once
#include "core/base/Types.h"

// The terrain report (QOR_TERRAIN_REPORT): after start-up, one line per
// terrain of the current level with the values a recording load writes
// into the load stream and a replaying load reads back (dominant layers,
// pack centre and extent, the sectors' cache records, the recorded layer
// index, the layer vertex arrays), and a digest of the frame that one
// sector's pass list draws. A "-sle" boot and a "-ll" boot of the same
// map print the same lines.
void PrintTerrainReport();
// The line of the Index-th terrain of the current level into Out; false
// when there is no such terrain.
UBOOL DescribeTerrainLine(INT Index, TCHAR* Out, INT OutSize);
