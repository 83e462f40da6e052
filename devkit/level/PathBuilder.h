#pragma once
#include "core/base/Types.h"

class ALevelInfo;
class APawn;
class ULevel;

// Builds a level's route graph with the engine's own path building, so that
// the edges agree with the pawn reachability tests: a scout is placed in
// the level, every navigation point of the level info's navigation list
// runs BuildPaths with it, then every point runs CheckPaths. The reports go
// to GlobalWarn's map checks. The scout leaves the level afterwards (it is
// not saved with the map).

// Links the navigation actors of the level's actor list into the level
// info's navigation list, in actor order; light records already on the
// list follow them. Answers the number of entries.
INT LinkNavigationList(ULevel* Level, ALevelInfo* Info);

// Builds every point's edges afresh (each point's old edges are dropped)
// and checks them. The list must be linked and each point's zone known.
// Answers the number of edges made, or -1 without a level or level info.
INT BuildLevelPaths(ULevel* Level, ALevelInfo* Info);

// Sizes the built edges for pawns wider than the scout: every measured
// edge that a scout of Radius and Height also travels takes that size, so
// the route searches of such pawns (which take only edges their cylinder
// fits) find it; an edge that size does not travel keeps the scout's.
// Run once the level's geometry is all placed: the colliding actors are
// filed afresh (as MeasureLevelCover does) and the pawns standing in the
// map are left out while the wider scout travels, so that an edge built
// through a crate placed since stays the scout's. Answers the number of
// edges widened, or -1 without a level or level info.
INT WidenLevelPaths(ULevel* Level, ALevelInfo* Info, FLOAT Radius, FLOAT Height);

// Measures the cover record of every navigation point of the level info's
// navigation list (ANavigationPoint::ComputeCoverBits), as a level's path
// building does once its geometry is all placed: the level's colliding
// actors are filed afresh first, so that the static meshes placed since
// the collision was switched on stop the test lines. Answers the number of
// points measured, or -1 without a level or level info.
INT MeasureLevelCover(ULevel* Level, ALevelInfo* Info);
