#pragma once
#include "core/math/Vector.h"

class ALevelInfo;
class ULevel;
class UObject;

// Room B's particle effects, one emitter actor of each kind beside room
// A's smoke: the fountain in its far corner ("Fountain0", at
// SampleFountainAt), sixteen camera-facing drops that rise, fall back under
// gravity, bounce off the floor's plane and are thrown up again when their
// two seconds are over; a spark emitter ("Sparks0", at SampleSparksAt)
// whose short-lived sparks fly up as chains of four segments; a trail
// emitter ("Trails0", at SampleTrailsAt) of three particles that climb and
// drift, each drawing the crossed ribbon of its path; and a beam emitter
// ("Beam0", at SampleBeamFrom) of one wandering beam along the far wall to
// SampleBeamTo.
constexpr FVector SampleSparksAt(1100.f, 260.f, 60.f);
constexpr FVector SampleTrailsAt(980.f, 300.f, 8.f);
constexpr FVector SampleBeamFrom(1120.f, 120.f, 150.f);
constexpr FVector SampleBeamTo(1120.f, 390.f, 150.f);

void PlaceSampleRoomBEffects(UObject* Package, ULevel* Level, ALevelInfo* Info);
