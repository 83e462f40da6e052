#include "engine/render/SkyZoneLink.h"

namespace
{
	FParallaxSkyZoneLink NoSkyZones;
}

// Kept out of the memory image (it points at code).
FSkyZoneLink* SkyZoneLink = &NoSkyZones;

void SetSkyZoneLink(FSkyZoneLink* Link)
{
	SkyZoneLink = Link ? Link : &NoSkyZones;
}
