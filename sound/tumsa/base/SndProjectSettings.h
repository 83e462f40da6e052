#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"

// The sound project's engine-wide settings, handed over by the project
// loader and read by the rest of the engine: the MultiTrack channels with
// their track tables, the reverb presets, the streaming limits, the default
// fades and the event-name switch. Before a project is loaded the getters
// answer 0, null or the cleared values. Used on the game thread only.

// The tool manager's table of a MultiTrack channel's tracks: entry i is the
// last target volume (16.16 dB) given to track i.
struct SndTrackTable
{
	SndFixed* Entries;
	INT Count;
};

// Entries null, count 0.
void SND_fn_vToolsInitTrackTable(SndTrackTable* Table);
// Frees the entries; count 0.
void SND_fn_vToolsFreeTrackTable(SndTrackTable* Table);

constexpr INT SND_CHANNEL_NAME_SIZE = 256;
// A channel as the project file gives it: {name, 256 bytes; identifier}.
constexpr INT SND_CHANNEL_RECORD_SIZE = 260;

struct SndMultiTrackChannel
{
	DWORD Id;
	char Name[SND_CHANNEL_NAME_SIZE + 1];
	SndTrackTable Tracks;
};

// A reverb preset as the project file gives it (28 bytes): the key that
// selects it, then what the renderer reads.
struct SndReverbPreset
{
	DWORD Key;
	DWORD TypePlusOne;
	DWORD Unused;
	DWORD VolumeLeft;
	DWORD VolumeRight;
	DWORD Delay;
	DWORD Feedback;
};
static_assert(sizeof(SndReverbPreset) == 28, "a preset is stored as the project file holds it");

// A table of records in the project's loaded data: where and how many.
struct SndTableRef
{
	const void* Records;
	DWORD Count;
};

// The default fades, in the project file's order of kinds.
enum : INT
{
	SND_FADE_THEME_FIRST = 0,  // a theme's first transition fade
	SND_FADE_THEME_SECOND = 1, // a theme's second transition fade
	SND_FADE_KEPT = 2,         // kept, not used
	SND_FADE_IN = 3,           // fade-in of a starting event
	SND_FADE_STOP = 4,         // fade-out of a stopping event
	SND_FADE_VOLUME = 5,       // fade of a volume change
	SND_FADE_KIND_COUNT = 6,
};

// Once per start of the engine (nothing when already done): every setting
// cleared, the store initialised.
void SND_fn_vInitProjectSettings();
// Frees the channels (with their track tables) and the presets; the store
// is no longer initialised.
void SND_fn_vFreeProjectSettings();
bool SND_fn_bProjectSettingsInitialised();

// Nothing before initialisation. The previous channels' track tables and
// list are freed; then one channel per 260-byte record, each with a new
// track table. When the list cannot be allocated: code 10, no channels.
void SND_fn_vSetMultiTrackChannels(const SndTableRef& Channels);
INT SND_fn_lGetMultiTrackChannelCount();
const SndMultiTrackChannel* SND_fn_pGetMultiTrackChannel(INT Index);
// The track table of the first channel with the identifier, or null.
SndTrackTable* FindMultiTrackChannel(DWORD Id);

// Nothing before initialisation. Keeps a copy of the 28-byte records (an
// empty table, or one that cannot be copied, leaves none).
void SND_fn_vSetReverbPresets(const SndTableRef& Presets);
INT SND_fn_lGetReverbPresetCount();
// The first preset whose key matches, or null.
const SndReverbPreset* FindReverbPreset(DWORD Key);
// For the project loader: whether the renderer supports an effect (the
// tool manager's answer; 0 before it has started).
INT SND_fn_bIsEffectSupportedByProject(DWORD Key);

// Streaming: the setters do nothing before initialisation; the getters
// answer 0 until the project has given the maximum number of streams.
void SND_fn_vSetMaxStreams(DWORD Count);
DWORD SND_fn_lGetMaxStreams();
void SND_fn_vSetStreamPrefetchLength(SndFixed Seconds);
SndFixed SND_fn_xGetStreamPrefetchLength();

// Stored at any time.
void SND_fn_vSetEventNamesSupported(bool Supported);
bool SND_fn_bAreEventNamesSupported();
// A kind outside 0..5 is ignored (and reads 0).
void SND_fn_vSetDefaultFade(INT Kind, SndFixed Duration, INT Curve);
SndFixed SND_fn_xGetDefaultFadeDuration(INT Kind);
INT SND_fn_lGetDefaultFadeCurve(INT Kind);
