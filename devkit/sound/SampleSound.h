#pragma once
#include "core/base/Types.h"

#include <string>

// The sample disc's sound data: the project "QORAudio" (bank mode,
// localised, with event names) and the banks the audio subsystem asks for
// on the sample's maps, whose bank map name is "menumap0":
// - "MENUMAP0_NL" in "SOUNDS/": the menu ambience (a 220 Hz loop), the
//   mission ambience (330 Hz loop), the crate hum (550 Hz loop) and a
//   chime for scripts (880 Hz, one second);
// - "MENUMAP0_L" in each language folder "SOUNDS/INT", "SOUNDS/FRA" and
//   "SOUNDS/ESP": a short blip whose tone is the language's;
// - "MUSIC" in "SOUNDS/": a looping music tone (165 Hz).
// Every tone is 16-bit PCM, mono, software-mixed and resident; a loop holds
// a whole number of periods, so it repeats without a seam. The project's
// table of contents names every file; the event table "QORAudio.ET4" maps
// the events' names to their ids under the map "MENUMAP0".

struct FSampleSoundEvent
{
	const char* Name;
	DWORD Id;
	// The bank that holds it.
	const char* Bank;
	// Hz.
	double Tone;
	// 0 for a loop, else the one-shot's length.
	double Seconds;
};

// The events of "MENUMAP0_NL" and "MUSIC", in id order within each bank.
extern const FSampleSoundEvent SampleSoundEvents[5];
// The localised bank's event, and its tone in each language folder.
extern const FSampleSoundEvent SampleLocalisedEvent;
double SampleLocalisedTone(const char* LanguageFolder);

// The event of that name (case-sensitive), or null.
const FSampleSoundEvent* FindSampleSoundEvent(const char* Name);

// Writes the project, the event table and the banks under
// SystemFolder + "/SOUNDS" (the disc's upper-case names). False when a
// file cannot be written.
bool WriteSampleSound(const std::string& SystemFolder);
