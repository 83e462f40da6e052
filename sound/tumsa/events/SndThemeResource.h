#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/events/SndResourceLookup.h"
#include "sound/tumsa/base/SndFixed.h"

// Theme resources (type 5): a list of parts (samples, MultiTracks and
// silences) that the theme sequencer plays as one continuous sound, with
// groups repeated whole, an intro played once and an ending part. The
// stored record lies in the loaded sound data and is resolved in place; the
// theme's player forwards to the theme glue. Under the engine's main lock.

struct SndResource;
struct Snd3DParams;
struct SndMultiLayerValues;

// The stored theme record's words (bytes from its start).
enum : INT
{
	SND_THEME_PART_OFFSET = 12,
	SND_THEME_VOLUME = 20,
	SND_THEME_LOOP_START = 24,
	SND_THEME_PASS_COUNT = 28,
	SND_THEME_DURATION = 32,
	SND_THEME_COPIED = 36,
	SND_THEME_PART_COUNT = 40,
	SND_THEME_ENDING = 44,
	SND_THEME_FADE_IN = 48,
	SND_THEME_FADE_IN_CURVE = 52,
	SND_THEME_FADE_OUT = 56,
	SND_THEME_FADE_OUT_CURVE = 60,
	SND_THEME_IMMEDIATE_FADE = 64,
	SND_THEME_TRACK_MASK = 68,
	SND_THEME_SWITCH_MODE = 72,
	SND_THEME_STORED_SIZE = 76,
};

// Loads the record at RecordOffset of the data block [Base, Base + Size)
// and checks it: 1 when the theme is valid. Its part array and the word of
// its ending part must lie in the block (else 0, nothing changed); part
// and ending ids are looked up in Resources; a duration of -1.0 in a fade pair
// takes the project's default theme fades. The check refuses a theme
// without parts, a loop start not below the part count, parts of another
// type than sample, MultiTrack or silence (reported, code 29), and groups
// that are nested or unbalanced (parts whose resource is not loaded are
// left out of the walk).
INT SndLoadThemeResource(BYTE* Base, DWORD Size, DWORD RecordOffset, SndResource* Runtime, const SndResourceLookup& Resources);
// The check alone, on a runtime record.
INT SndCheckTheme(const SndResource* Theme);

// A theme instance, or -1: a part that is not loaded is reported (code 8);
// without a theme list -1.
INT SndThemeStart(SndResource* Resource, INT Link, const Snd3DParams* Params, INT Priority, INT QuietDrop,
	const SndMultiLayerValues* Values);
void SndThemePause(INT Instance);
void SndThemeResume(INT Instance);
INT SndThemeUpdate(INT Instance, const Snd3DParams* Params, const SndMultiLayerValues* Values);
void SndThemeStop(INT Instance);
SndFixed SndThemePosition(INT Instance);
INT SndThemeIsPlaying(INT Instance);
