#pragma once
#include "core/base/Types.h"

class UObject;

// The strike of the sample's M1, its second mode "FireMelee" (the
// devkit's arming gives every sample rifle one): its script agrees to
// every strike (AllowFire) and its hit (DoFireEffect) deals
// SampleMeleeDamage to every other pawn within SampleMeleeReach of its
// holder and in sight of it; a strike every 0.8 s, no ammunition. The
// engine's script package and the inventory package's classes must be in
// memory.
constexpr INT SampleMeleeDamage = 40;
constexpr FLOAT SampleMeleeReach = 100.f;
bool AddSampleMeleeScript(UObject* Package);
