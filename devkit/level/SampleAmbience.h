#pragma once
#include "core/base/Types.h"

class ALevelInfo;
class AActor;
class UObject;
class USound;

// The sample maps' sounds: references to events of the sample's sound bank
// "MENUMAP0_NL" by their names ("MenuAmbience", "MissionAmbience",
// "CrateHum", "ScriptChime").

// The event id the sample bank gives the event of that name (0 none).
DWORD SampleSoundEventId(const TCHAR* EventName);

// A "TumsaEvent" sound in Package, named after the event it plays; none
// when the bank has no event of that name.
USound* MakeSampleEventSound(UObject* Package, const TCHAR* EventName);

// Zone ambience on for the level, with the event as the level's own zone
// sound.
void SetSampleZoneAmbience(UObject* Package, ALevelInfo* Info, const TCHAR* EventName);

// The event as the actor's ambient sound.
void SetSampleAmbientSound(UObject* Package, AActor* Actor, const TCHAR* EventName);
