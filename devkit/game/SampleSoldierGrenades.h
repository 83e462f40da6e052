#pragma once
#include "core/base/Types.h"

class UClass;
class UFunction;
class UObject;

// The Germans' hand grenades through the AI's grenade controllers.
//
// The mind's function SampleSoldierGrenades(), which SampleSoldierFiring()
// calls once the soldier has his firing controller: a soldier of the
// defenders' side (team SampleGrenadeTeam) who mans no machine gun gets
// a "GrenadeFiringController" wired to his pawn and his firing controller
// (its GrenadeController). His mind's timer then hands his targets in as
// candidates (their priority as the value) and drops the stale ones.
//
// The grenade controller's script: "CalculateEffect" answers 1 for a point
// farther from the thrower than the sample grenade's blast reaches, else 0
// (he never throws where his own grenade would hurt him); each tick the first candidate with a score
// above SampleGrenadeThrowScore that has had no grenade yet, and to which
// an arc clears (CalculateLobVector at the target's place), is thrown at:
// a sample hand grenade ("jexInventory.SampleGrenade", loaded by name)
// leaves the soldier with the arc's velocity, and the candidate counts
// its throw (ThrowCount), so each sighting draws one grenade.
//
// The grenade controller's defaults are set here.
constexpr INT SampleGrenadeTeam = 2;
constexpr FLOAT SampleGrenadeThrowScore = 0.5f;
bool AddSampleSoldierGrenades(UObject* Package);

// The mind's function's name.
extern const char SampleSoldierGrenadesName[];
