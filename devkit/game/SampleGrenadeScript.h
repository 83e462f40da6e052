#pragma once
#include "core/base/Types.h"

class UObject;

// The sample's hand grenade, "SampleGrenade" of the inventory package over
// the game's grenade: a fuse of SampleGrenadeFuse seconds from the moment
// it comes into the level (event BeginPlay() { SetTimer(FuseTime, false); }),
// a lob up to 300 units over a throw of 1500, and at its fuse the blast
// (event Timer): every pawn VisibleCollidingActors finds within
// SampleGrenadeBlastRadius of it, its thrower included, takes "TakeDamage"
// of SampleGrenadeBlastDamage at the centre falling linearly to 0 at the
// edge, with the thrower as the instigator; then the grenade destroys
// itself. The engine's script package and the game base's classes must be
// in memory.
extern const TCHAR SampleGrenadeClassName[];
constexpr FLOAT SampleGrenadeFuse = 2.5f;
constexpr FLOAT SampleGrenadeBlastRadius = 400.f;
constexpr INT SampleGrenadeBlastDamage = 100;
bool AddSampleGrenadeScript(UObject* Package);
