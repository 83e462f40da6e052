#include "engine/framework/HudTablesLink.h"

namespace
{
	FHudTablesLink NoHudTables;
}

// Kept out of the memory image (it points at code).
FHudTablesLink* HudTablesLink = &NoHudTables;

void SetHudTablesLink(FHudTablesLink* Link)
{
	HudTablesLink = Link ? Link : &NoHudTables;
}
