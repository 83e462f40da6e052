#pragma once
#include "core/base/Types.h"

#include <string>
#include <vector>

// The sample disc's sound data, as a disc carries it: the project
// "QORAudio" in map mode (localised, with event names) and its maps files,
// "MAPS.SM4" (the common halves) in "SOUNDS/" and "MAPS.LM4" (the
// localised halves) in each language folder "SOUNDS/INT", "SOUNDS/FRA" and
// "SOUNDS/ESP". Their maps:
// - "Fix", the map fix (kept while levels change): the music, three
//   endless themes of one streamed MultiTrack part each (a file of its own,
//   two tracks of block ADPCM and IMA-ADPCM; no ATRAC3plus encoder can be
//   had, so the tracks are the engine's ADPCM), linkable so that a theme
//   played on the running one's link takes over at its next part, the
//   first's tracks fading out and the next's fading in; the front end's
//   cues and music, short tones and loops of their own;
// - "Menumap0" (and "Menumap01", the same): the menu's ambience, an
//   IMA-ADPCM loop;
// - "M01_BEACH": the mission's ambience, a multilayer of a block ADPCM
//   wind and a sequence that draws a random bird call then waits; the
//   crate's hum and the fountain's water, positioned loops; the chime, a
//   positioned one-shot in the console's hardware ADPCM for a hardware
//   voice; the soldiers' footstep, a short one-shot; the guns' sounds:
//   the MG42's loop and stop, the Thompson's burst;
// - "M02_CROSSING": the tanks' coaxial and bow bursts, loops;
// - each map's localised half: a short blip whose tone is the language's.
// Each map's resources load with its submap fix; the streamed music with
// its block. The event table "QORAudio.ET4" names every event under its
// map. Tones are whole numbers of periods in every loop, so loops repeat
// without a seam.

enum class ESampleSoundKind
{
	// A loop, or a one-shot of Seconds, of one tone.
	Tone,
	// An endless theme; Tone is its first track's, Bass its second's.
	Theme,
	// The mission's multilayer: the wind's Tone under the bird calls.
	Ambience,
};

struct FSampleSoundEvent
{
	const char* Name;
	DWORD Id;
	// The maps file entry that holds it.
	const char* Map;
	ESampleSoundKind Kind;
	// Hz.
	double Tone;
	// 0 for a loop, else the one-shot's length.
	double Seconds;
	// Played at its object (the engine's 3D); else 2D.
	bool Positioned;
	// A theme's second track, Hz.
	double Bass;
	// Peak amplitude of the tone (of a theme's first track).
	double Amplitude;
};

// The events of the maps' common halves.
extern const FSampleSoundEvent SampleSoundEvents[26];
// The localised halves' event, one of each map (by id), and its tone in
// each language folder.
extern const FSampleSoundEvent SampleLocalisedEvents[2];
double SampleLocalisedTone(const char* LanguageFolder);
// The map whose localised events a map's localised half holds: the menu's
// for the network menu map, else the map itself.
const char* SampleLocalisedOwner(const char* Map);
// The bird calls the mission's ambience draws from, Hz.
extern const double SampleBirdCallTones[3];
// The seconds each theme's part lasts, and its tracks' fades.
constexpr double SampleThemePartSeconds = 3.0;
constexpr double SampleThemeFadeSeconds = 1.5;
// The maps file entries, in the file's order.
extern const char* const SampleSoundMaps[5];

// The common event of that name (case-sensitive), else the localised one
// of that name on Map (any map when null), or null.
const FSampleSoundEvent* FindSampleSoundEvent(const char* Name, const char* Map = nullptr);

// Every file of the sample's sound data: its path below "SOUNDS/" (the
// disc's upper-case names) and its bytes: the project, the event table,
// the maps files and the music's streams.
struct FSampleSoundFile
{
	std::string Path;
	std::vector<BYTE> Bytes;
};
std::vector<FSampleSoundFile> SampleSoundFiles();

// Writes them under SystemFolder + "/SOUNDS". False when a file cannot be
// written.
bool WriteSampleSound(const std::string& SystemFolder);
