#pragma once
#include "core/math/Vector.h"

class ALevelInfo;
class UClass;
class ULevel;
class UObject;

// How the sample's skirmish ends, on every console of the game at once:
// - the wargame player controller's "ClientOpenMenu" (int MenuCode), a
//   call the authority makes and the controller's own console runs: the
//   player's AOpenMenu (0 the mission complete page, 1 the failed one).
//   On the host its own player's runs at once, a joined client's goes to
//   that client.
// - "SampleSkirmishEnd", an info of the skirmish map: its Trigger, on the
//   console that has the level's authority and once only, calls every
//   player controller's ClientOpenMenu: 1 when the trigger that fired
//   is tagged "SkirmishLost", else 0.
// - two player triggers of the skirmish map whose Event is the end's,
//   small and by room A's west wall, behind the two player starts (a
//   player walking forward from a start never touches them; one who backs
//   off to the wall does): "ObjectiveTrigger0" (won) behind the second
//   start, "MinefieldTrigger0" (lost) behind the first.
extern const char SampleSkirmishEndClassName[];
extern const char SampleSkirmishEndTag[];
extern const char SampleSkirmishWonTag[];
extern const char SampleSkirmishLostTag[];
constexpr FVector SampleSkirmishObjectiveAt(24.f, 300.f, 64.f);
constexpr FVector SampleSkirmishMinefieldAt(24.f, 96.f, 64.f);
constexpr float SampleSkirmishTriggerRadius = 16.f;
constexpr float SampleSkirmishTriggerHeight = 96.f;

// Adds ClientOpenMenu to Controller (the wargame player controller);
// false when the engine's menu native is missing.
bool AddSampleClientOpenMenu(UClass* Controller);

// Builds the end's class into Package (the skirmish map's own) and places
// "SkirmishEnd0" of it with the two triggers in Level.
void PlaceSampleSkirmishEnd(UObject* Package, ULevel* Level, ALevelInfo* Info);
