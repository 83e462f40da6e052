#pragma once
#include "core/math/Vector.h"

class ALevelInfo;
class ULevel;
class UObject;

// The cover of the sample mission's second room (room B, x 640 to 1152,
// devkit/level/MissionMap.h) and its corner points.
//
// The cover: a stack of four crates ("CrateStackB0", two columns of two,
// SampleCrateStackMin to SampleCrateStackMax) and the fountain's low wall
// ("FountainWallB0", SampleFountainWallMin to SampleFountainWallMax, from
// the far wall toward the room's middle beside the fountain), both static
// meshes as the walls are; and the room's floor as the zero-extent checks
// see it ("FloorB0", a slab 4 units under the BSP floor, which those checks
// skip), so that the cover measurement of the room's points finds a floor.
void PlaceSampleRoomBCover(UObject* Package, ULevel* Level, ALevelInfo* Info);

// The corner points, each facing away from its wall, with bLeanRight toward
// the corner's open side and PeekLocation SampleCornerPeekDistance out on
// that side: "CornerB0" behind the ramp's high end at its open end,
// "CornerB1" and "CornerB2" behind the crate stack at its two ends,
// "CornerB3" behind the fountain's low wall at its open end. Placed with
// the map's other navigation points, before the path builder links them and
// measures their cover. Without the game base package's script part in
// memory (devkit/game/GameScriptPackages.h) the room has no corner points.
struct FSampleCornerPoint
{
	const TCHAR* Name;
	FVector Location;
	INT Yaw;
	bool bLeanRight;
};
constexpr INT SampleCornerPointCount = 4;
extern const FSampleCornerPoint SampleCornerPoints[SampleCornerPointCount];
constexpr FLOAT SampleCornerPeekDistance = 40.f;
// How far a corner point stands off its cover: a soldier's radius (34)
// and a little room, so that a soldier on it touches no cover. The corner's
// cover lines (64 units; three quarters of that at a crouched soldier's
// height, half at the lowest) still meet the cover at its back crouched,
// no longer at the lowest height.
constexpr FLOAT SampleCornerCoverGap = 40.f;
void PlaceSampleCornerPoints(UObject* Package, ULevel* Level, ALevelInfo* Info);

constexpr FVector SampleCrateStackMin(864.f, 344.f, 0.f);
constexpr FVector SampleCrateStackMax(912.f, 440.f, 96.f);
constexpr FVector SampleFountainWallMin(1000.f, 384.f, 0.f);
constexpr FVector SampleFountainWallMax(1016.f, 496.f, 96.f);
