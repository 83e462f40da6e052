#pragma once
#include "core/base/Types.h"

class UObject;

// The game's player controller in the sample ("jexPlayerController" of
// "jexBase"): its natives SoftLock_ComputeSpeedWeight (Actor Target),
// ToggleNewNav and ShowTargetArc (vector Origin, vector AxisA, vector AxisB,
// float StartAngle, float EndAngle, vector Unused, float Radius, int
// Segments),
// and the assist defaults: soft lock and aim assist on, the aim assist's
// 0.4 s delay, 40 degrees a second over a 0.5 s ramp, the soft-lock box
// of 120 x 80 pixels, an aim trace of 8000 units, and the aiming arc drawn
// with the package's texture SampleTargetArcTextureName (a band, solid at
// its middle, fading at its edges) in a warm white. False when a member is
// missing.
extern const TCHAR SampleTargetArcTextureName[];
bool AddPlayerControllerScript(UObject* Package);
// The story rules' "Login" makes a WargamePlayerController (the
// wargame player controller over jexPlayerController), and their
// "LinkPlayerController" (called by PostLogin once the pawn is possessed)
// links it to its game pawn and gives it a projection interaction on its
// viewport. To be added before the rules' PostLogin.
bool AddStoryControllerLogin();
