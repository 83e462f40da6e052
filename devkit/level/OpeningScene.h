#pragma once
#include "core/math/Vector.h"

class ALevelInfo;
class ASceneManager;
class ULevel;
class UObject;

// The sample mission's opening scene: three interpolation points in room A
// ("OpeningPoint0" to "OpeningPoint2", at SampleOpeningPoints, in a line
// along +X under the ceiling) and a scene manager ("OpeningScene") whose
// script starts the scene at begin play with the level's local player
// controller as viewer. A pause of no length holds the start point; two
// camera moves of SampleOpeningMoveSeconds each take the view to the
// other two points: the first with a fade in from black over its first
// second, the second with the field of view going to SampleOpeningFOV.
// The path runs along +X at one height, so the view that faces along it
// keeps the player's rotation (yaw 0).
constexpr FVector SampleOpeningPoints[3] = {FVector(64.f, 256.f, 160.f), FVector(256.f, 256.f, 160.f), FVector(448.f, 256.f, 160.f)};
constexpr float SampleOpeningMoveSeconds = 1.25f;
constexpr float SampleOpeningFOV = 60.f;

ASceneManager* PlaceSampleOpeningScene(UObject* Package, ULevel* Level, ALevelInfo* Info);
