#pragma once
#include "core/base/Types.h"

class AZoneInfo;

// Where a point lies in the BSP model: its zone, leaf and zone number.
struct FModelRegion
{
	AZoneInfo* Zone = nullptr;
	INT Leaf = -1;
	BYTE ZoneNumber = 0;
};
