#pragma once
#include "core/math/Vector.h"
#include "devkit/bsp/BspRoom.h"

class ALevelInfo;
class UClass;
class ULevel;
class UObject;

// The sample disc's mission map: two rooms joined by a doorway (room A x 0
// to 512, the doorway x 512 to 640 and y 192 to 320, room B x 640 to 1152),
// a player start and path nodes in both rooms and in the doorway, with the
// route graph built by the path builder (devkit/level/PathBuilder.h); then a
// light under each room's ceiling, three falling crates in room A ("Crate0"
// and "Crate1" a unit above the floor, "Crate2" at (256, 400, 200), 176
// units above it; each 24 units in radius and half height) and a door
// mover ("Door0") in the doorway, keyed to rise 160 units, that blocks
// nothing until it has a brush. The rooms' walls are static meshes too
// ("WallA0" to "WallA4", "WallB0" to "WallB4": blocks 16 thick along each
// side, two beside the doorway, which stays open), so that sight stops at
// them; room B has a ramp ("Ramp0", a wedge from SampleRampMin to
// SampleRampMax rising along +X) and a crate ("Crate3", 24 in radius and
// half height) that falls onto its slope from SampleRampCrateStart, and
// its particle effects (devkit/level/SampleEffects.h): in its far corner a
// fountain ("Fountain0", at SampleFountainAt) whose sixteen drops bounce
// off the floor's plane. Room A also holds the opening scene
// (devkit/level/OpeningScene.h); room B the soldiers' cover and corner
// points (devkit/game/SampleCornerPoints.h), whose links the path builder
// makes with the other points' and, once the geometry is all placed, every
// point's cover record.

constexpr FVector SampleRampMin(780.f, 16.f, 0.f);
constexpr FVector SampleRampMax(960.f, 200.f, 96.f);
constexpr FVector SampleRampCrateStart(870.f, 56.f, 200.f);
constexpr FVector SampleFountainAt(1040.f, 420.f, 4.f);
// Room A's German sentry ("German0", devkit/game/SampleGameActors.h),
// standing on the floor ahead of the player start and a little to its
// left, turned to face it.
constexpr FVector SampleSentryAt(256.f, 64.f, 45.f);
constexpr INT SampleSentryYaw = 30720;
// Beside it, facing the same way, the soldier's dancer ("Dancer0",
// devkit/level/SampleSoldier.h) when the pawns are dressed.
constexpr FVector SampleDancerAt(320.f, 128.f, 45.f);
// Room A's smoke ("Smoke0"): a sprite emitter of camera-facing puffs that
// rise, play through the four cells of their texture and fade out.
constexpr FVector SampleSmokeAt(96.f, 420.f, 4.f);
// Room A's zone ("ZoneInfoA") holds terrain: "TerrainInfo0", a 32 x 32
// heightmap of SampleTerrainScale centred at SampleTerrainLocation (quads
// of 4 units), a plateau SampleTerrainHeight above its location whose
// first column slopes down; a crate ("Crate4", 16 in radius and half
// height) falls onto the plateau from SampleTerrainCrateStart.
constexpr FVector SampleTerrainLocation(400.f, 96.f, 0.f);
constexpr FVector SampleTerrainScale(4.f, 4.f, 16.f);
constexpr FLOAT SampleTerrainHeight = 8.f;
constexpr FVector SampleTerrainCrateStart(420.f, 100.f, 120.f);
// Room B's environment actors: an ocean info ("EOceanInfo0", water
// SampleOceanSize square, at SampleOceanAt under the floor, colliding with
// nothing) and a grass actor ("EGrassActor0", at SampleGrassAt) whose
// parameters the render device's grass drawing reads.
constexpr FVector SampleOceanAt(1040.f, 100.f, -64.f);
constexpr FLOAT SampleOceanSize = 256.f;
constexpr FVector SampleGrassAt(700.f, 420.f, 0.f);

// Room A's static-mesh group ("CrateGroup0", at the first crate): four
// crates of one mesh ("GroupCrate0" to "GroupCrate3", each a cube
// SampleGroupCrateHalfSize from its centre), three stacked against the
// wall beside the doorway and one on the terrain's plateau, static and
// colliding as the walls do and drawn only through the group.
constexpr INT SampleGroupCrateCount = 4;
constexpr FLOAT SampleGroupCrateHalfSize = 14.f;
constexpr FVector SampleGroupCrates[SampleGroupCrateCount] = {
	FVector(480.f, 144.f, 14.f), FVector(480.f, 174.f, 14.f), FVector(480.f, 159.f, 42.f), FVector(446.f, 134.f, 22.f)};

// Beside the player start, the chime ("Chime0", devkit/script/
// SampleChimeScript.h), which plays its sound once the level runs.
constexpr FVector SampleChimeAt(128.f, 96.f, 48.f);

// The name a mission list uses for it, and the file it is saved as.
extern const TCHAR SampleMissionName[];
extern const TCHAR SampleMissionFile[];

// The mission's rooms: room A (zone 1; its ceiling a sky surface), the
// doorway (zone 3), room B (zone 2), the sky room (SampleSkyZone,
// devkit/level/SampleSky.h) and beyond room B's far wall the closed
// mortar pit (SampleMortarPitZone, devkit/game/SampleMortar.h), all box
// rooms.
std::vector<FBspRoom> SampleMissionRooms();

// Builds the mission's level (named "MyLevel", with its level info and
// navigation points) into Package; the engine classes must be registered.
ULevel* BuildSampleMissionLevel(UObject* Package);

// The rooms' level info (named "LevelInfo0", of InfoClass, a level info
// class), added to Level's actors, with the rooms' ambient light.
ALevelInfo* MakeSampleRoomsLevelInfo(UObject* Package, ULevel* Level, UClass* InfoClass);
// The rooms' gravity on the level's default physics volume, which this
// spawns (an actor: run it with the actor collision switched on).
void SetSampleRoomGravity(ALevelInfo* Info);

// A navigation point of the rooms' maps: a player start or a path node,
// standing on the floor at (X, Y); a way through is no soldier's
// destination; a tagged one carries its own name as its Tag (a mission's
// script finds it so).
struct FSampleMapPoint
{
	const TCHAR* Name;
	FLOAT X, Y;
	bool bPlayerStart;
	bool bNoDestination = false;
	bool bTagged = false;
};
// Places Count points in Level (in zone 1, based on the level info); the
// navigation list and the paths are the caller's to build.
void PlaceSampleMapPoints(UObject* Package, ULevel* Level, ALevelInfo* Info, const FSampleMapPoint* Points, INT Count);
// The rooms' walls ("WallA0" to "WallB4") and their shell
// (devkit/level/SampleRoomShell.h).
void PlaceSampleMissionWalls(UObject* Package, ULevel* Level, ALevelInfo* Info);

// Places room A's smoke emitter and its texture.
void PlaceSampleSmoke(UObject* Package, ULevel* Level, class ALevelInfo* Info);

// Builds the mission into a new package and saves it to Filename through
// the global file manager; the engine classes must carry their script
// parts. False when the save failed.
UBOOL WriteSampleMissionMap(const TCHAR* Filename);
