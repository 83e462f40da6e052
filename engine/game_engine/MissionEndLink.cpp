#include "engine/game_engine/MissionEndLink.h"

namespace
{
	FMissionEndLink NoMissionEnd;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the launcher.
FMissionEndLink* MissionEndLink = &NoMissionEnd;

void SetMissionEndLink(FMissionEndLink* Link)
{
	MissionEndLink = Link ? Link : &NoMissionEnd;
}
