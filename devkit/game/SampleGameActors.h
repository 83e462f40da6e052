#pragma once
#include "core/math/Vector.h"

class ALevelInfo;
class ULevel;
class UObject;

// Room B's German soldiers behind the ramp ("German1", "German2"), and the
// two American riflemen beside the player start ("Rifleman0",
// "Rifleman1"); Rifleman1 starts wounded, at SampleWoundedHealth.
constexpr FVector SampleGerman1At(1000.f, 56.f, 45.f);
constexpr FVector SampleGerman2At(1080.f, 150.f, 45.f);
constexpr FVector SampleRifleman0At(176.f, 48.f, 45.f);
constexpr FVector SampleRifleman1At(176.f, 144.f, 45.f);
constexpr INT SampleWoundedHealth = 60;

// The game's actors of the sample mission map: the level's pawn list
// ("PawnList0", named by the level info's PawnList, its sides the German
// and the American infantry) and the mission's five soldiers, which AI
// controllers possess when the level starts: "German0" (the German
// infantry, at SampleSentryAt facing the player start,
// devkit/level/MissionMap.h), "German1" and "German2" (room B), "Rifleman0"
// and "Rifleman1" (the American infantry). Without the game packages'
// script parts in memory (devkit/game/GameScriptPackages.h) the level has
// no pawn list and "German0" alone stands there, an engine pawn. The
// mission's squads follow the soldiers (devkit/game/SampleSquads.h).
void PlaceSampleGameActors(UObject* Package, ULevel* Level, ALevelInfo* Info);
