#pragma once

class ALevelInfo;
class ULevel;
class UObject;

// The game's actors of the sample mission map: the level's pawn list
// ("PawnList0", a jexPawnList with no side classes yet, named by the level
// info's PawnList) and the first room's sentry ("Sentry0", a jexPawn at
// SampleSentryAt facing the player start, devkit/level/MissionMap.h),
// which an AI controller possesses when the level starts. Without the game
// base package's script part in memory (devkit/game/GameScriptPackages.h)
// the sentry is an engine pawn and the level has no pawn list.
void PlaceSampleGameActors(UObject* Package, ULevel* Level, ALevelInfo* Info);
