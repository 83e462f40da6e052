#pragma once

class UClass;
class UObject;
class USound;

// The sample mission's chime: the sound "ScriptChime" (a sound-engine event
// of the bank MENUMAP0_NL) in Package, and the class "SampleChime" there,
// an actor whose script plays it once through PlaySound
// SampleChimeDelaySeconds after its play begins:
//   event BeginPlay() { SetTimer(SampleChimeDelaySeconds, false); }
//   event Timer() { PlaySound(Sound'ScriptChime'); }
constexpr float SampleChimeDelaySeconds = 0.25f;
extern const char SampleChimeSoundName[];
extern const char SampleChimeClassName[];

USound* MakeSampleChimeSound(UObject* Package);
// The class over the engine's Actor; null when the sound is missing.
UClass* AddSampleChimeClass(UObject* Package, USound* Chime);
