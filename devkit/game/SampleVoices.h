#pragma once
#include "core/base/Types.h"

class UObject;

// The soldiers' voices of the sample disc, in the soldiers' package
// ("jexCharacters"): the voice types "VoiceGerman" and "VoiceAmerican",
// each with three lines of the group "Contact" (a cue of that name in the
// package), sounds of the sample bank (devkit/sound/SampleSound.h);
// the infantry's script field "VoiceType", which the German infantry's
// defaults set to "VoiceGerman" and the American's to "VoiceAmerican".
// The infantry's script parts must be in memory. False when a class or
// sound is missing.
bool AddSampleVoices(UObject* Package);

// The group of the sample's lines, and the events of each voice's lines
// in table order.
extern const TCHAR SampleContactGroupName[];
extern const TCHAR* const SampleGermanLines[3];
extern const TCHAR* const SampleAmericanLines[3];
