#pragma once
#include "core/math/Vector.h"

class ALevelInfo;
class UClass;
class ULevel;
class UObject;

// What the sample mission shows of the scene's view fields:
// - room B's zone info ("ZoneInfoB") with a blue-grey distance fog from
//   SampleFogStart to SampleFogEnd, which a view entering the room fades
//   into over SampleFogBlendSeconds;
// - a stone pillar in room B ("Pillar0", a static mesh round
//   SamplePillarAt) drawn only within SamplePillarCullDistance of the
//   view (at the player's field of view), so that it appears as the
//   player walks through the doorway;
// - in the doorway a trigger ("EffectTrigger0", of the script class
//   SampleEffectTriggerClassName) that, touched, gives the level's local
//   player controller a saturation camera effect ("DoorwayEffect") for
//   SampleEffectSeconds.
constexpr FLOAT SampleFogStart = 64.f;
constexpr FLOAT SampleFogEnd = 640.f;
constexpr FLOAT SampleFogBlendSeconds = 1.5f;
// Against the far wall beside the crate stack, clear of the soldiers' routes
// between room B's navigation points and of its corner points.
constexpr FVector SamplePillarAt(944.f, 480.f, 96.f);
constexpr FLOAT SamplePillarCullDistance = 420.f;
constexpr FVector SampleEffectTriggerAt(576.f, 256.f, 64.f);
constexpr FLOAT SampleEffectSeconds = 3.f;
extern const char SampleEffectTriggerClassName[];

void PlaceSampleFogZone(UObject* Package, ULevel* Level, ALevelInfo* Info);
void PlaceSamplePillar(UObject* Package, ULevel* Level, ALevelInfo* Info);
void PlaceSampleEffectTrigger(UObject* Package, ULevel* Level, ALevelInfo* Info);

// The trigger's script class in Package (made once): event Touch gives
// the local player controller the trigger's camera effect and sets a
// timer, event Timer takes the effect away again.
UClass* AddSampleEffectTriggerClass(UObject* Package);
