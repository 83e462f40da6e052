#pragma once
#include "core/base/Types.h"

class ALevelInfo;
class UMaterial;
class ULevel;
class UObject;

// The mission's rooms as their floors, ceilings and walls show them: the
// BSP only divides the space into zones and is not drawn, so every surface
// the player sees is a textured static mesh that collides as the walls do
// (devkit/level/MissionMap.h). Room A's floor of planks
// ("FloorA", "SampleFloorPlanks"), the doorway's and room B's of stone
// flags ("FloorDoorway", "FloorB", "SampleFloorStone"), plastered
// ceilings ("SampleCeiling"; room A's, "CeilingA0" to "CeilingA3", leave a
// skylight open towards the doorway, SampleSkylightMin to
// SampleSkylightMax, where the opening scene's camera sees the sky
// through it), the doorway's side walls and the lintels above it
// on both sides in brick ("SampleWallBrick", which the wall blocks wear
// too). Each texture repeats every SampleShellRepeat units.
constexpr FLOAT SampleShellRepeat = 64.f;
constexpr FLOAT SampleSkylightMin[2] = {336.f, 176.f};
constexpr FLOAT SampleSkylightMax[2] = {464.f, 336.f};

void PlaceSampleRoomShell(UObject* Package, ULevel* Level, ALevelInfo* Info);

// The brick texture of the walls (made once in Package).
UMaterial* SampleWallTexture(UObject* Package);
