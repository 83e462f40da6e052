#include "engine/game_engine/MissionListLink.h"

namespace
{
	FMissionListLink NoMissionList;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the mission list that owns it.
FMissionListLink* MissionListLink = &NoMissionList;

void SetMissionListLink(FMissionListLink* Link)
{
	MissionListLink = Link ? Link : &NoMissionList;
}
