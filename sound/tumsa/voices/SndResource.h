#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"
#include "sound/tumsa/data/SndSource.h"

#include <cstddef>

// The loaded resource record: one per resource of the sound project, owned
// by the project and only read by the voices. Every field is a 32-bit word
// (addresses are 32-bit engine addresses) so that the record keeps its
// stored layout. The first words are the same for every type; the rest
// depends on it. A sample's first bytes read like a bank's resource
// description (id, kind, a file-name word at byte 56 and the name from 60),
// so a decoder may take the record for its messages.

enum : INT
{
	SND_RESOURCE_SAMPLE = 1,
	SND_RESOURCE_SEQUENCE = 2,
	SND_RESOURCE_SWITCH = 3,
	SND_RESOURCE_RANDOM = 4,
	SND_RESOURCE_THEME = 5,
	SND_RESOURCE_MULTITRACK = 6,
	SND_RESOURCE_MULTILAYER = 7,
	SND_RESOURCE_SILENCE = 8,
	SND_RESOURCE_FORMAT_BLOCK = 9,
};

constexpr INT SND_RESOURCE_NAME_SIZE = 56;
constexpr INT SND_MULTITRACK_MAX_TRACKS = 8;

struct SndSampleResource
{
	INT SoftwareMixing;
	INT Loop;
	INT Streamed;
	INT Rate;
	INT Bits;
	INT Channels;
	INT LoopStartBytes;
	INT LoopStartFrames;
	// The decoder type (SndDecoder.h).
	INT Coding;
	INT HasName;
	char Name[SND_RESOURCE_NAME_SIZE];
	INT FrameCount;
	// Both count the 48-byte header of the hardware sample format.
	DWORD Data;
	DWORD DataSize;
	SndDataLocation Location;
};

// One track of a MultiTrack resource.
struct SndTrackRecord
{
	INT Rate;
	INT Bits;
	INT Channels;
	INT DecoderType;
	SndFixed Volume;
	INT Extra;
};
static_assert(sizeof(SndTrackRecord) == 24);

struct SndMultiTrackResource
{
	INT Channel;
	INT TrackCount;
	INT Loop;
	INT Hardware;
	INT HasName;
	char Name[SND_RESOURCE_NAME_SIZE];
	INT Streamed;
	INT Channels;
	SndTrackRecord Tracks[SND_MULTITRACK_MAX_TRACKS];
	// A MultiTrack held in memory: its data (32-bit engine address).
	DWORD DataReference;
	// Where its stream is read from: the file (a length of 0 takes the
	// file's size when the source opens it) or the memory.
	SndDataLocation Location;
};

// Type 9: a resource with its own format block.
struct SndFormatBlockResource
{
	INT Bits;
	INT Channels;
	INT Rate;
	INT Hardware;
};

// One part of a theme: its resource (32-bit engine address, resolved at
// load), the group flags and two words of the theme sequencer.
struct SndThemePart
{
	DWORD Resource;
	INT Group;
	INT GroupEnd;
	INT Word3;
	INT Repeat;
};
static_assert(sizeof(SndThemePart) == 20);

// The most parts a theme is taken to have.
constexpr INT SND_THEME_MAX_PARTS = 1024;

// A theme (type 5): its parts and the sequencer's words.
struct SndThemeResource
{
	// Parts before it are the intro, played once.
	INT LoopStart;
	// 0: endless.
	INT PassCount;
	SndFixed Duration;
	INT PartCount;
	DWORD Parts;
	// The address of the word that holds the ending part's resource (0
	// none).
	DWORD EndingPart;
	INT CopiedWord;
	// Bit i: track i of a MultiTrack part.
	DWORD TrackMask;
	// 3: a linked theme takes over at the part index after the current.
	INT SwitchMode;
	SndFixed FadeInDuration;
	INT FadeInCurve;
	SndFixed FadeOutDuration;
	INT FadeOutCurve;
	INT ImmediateFade;
	INT SecondPartCount;
};

// One entry of a switch resource: its resource (the id, the resource's
// address once loaded) and the value that chooses it.
struct SndSwitchResourceEntry
{
	DWORD Resource;
	INT Value;
};
static_assert(sizeof(SndSwitchResourceEntry) == 8);

// A switch (type 3): chooses one of its entries' resources by one of the
// block's switch parameters.
struct SndSwitchResource
{
	DWORD Entries;
	INT EntryCount;
	// A word of the block's switch parameters (0..6).
	INT ParameterIndex;
	// -1: none.
	INT DefaultValue;
	// Non-zero: chosen again on every update.
	INT Rechoose;
};

// A sequence (type 2): its elements (32-bit engine address of an array of
// resource addresses) played one after another, with an optional loop
// section from LoopStart to LoopEnd repeated LoopCount + 1 times (0: for
// ever).
struct SndSequenceResource
{
	INT LoopFlag;
	INT LoopStart;
	INT LoopEnd;
	INT LoopCount;
	INT ElementCount;
	// 16.16 seconds, the resource's duration.
	SndFixed Length;
	// Copied into the playing sequence at each restart of its loop.
	DWORD RestartWord;
	DWORD Elements;
	INT ListCount;
};

// One entry of a random resource: its resource (the id, the resource's
// address once loaded), its weight (16.16 fraction of 1.0), whether it may
// be drawn twice running, and whether the current shuffle cycle drew it.
struct SndRandomEntry
{
	DWORD Resource;
	SndFixed Weight;
	INT MayRepeat;
	INT Played;
};
static_assert(sizeof(SndRandomEntry) == 16);

// A random resource (type 4): one entry drawn by weight, or a shuffle that
// draws every entry once a cycle. The pick state lives here, so it carries
// from one play to the next while the resource stays loaded.
struct SndRandomResource
{
	INT EntryCount;
	SndFixed SilenceWeight;
	INT SilenceMayRepeat;
	INT Shuffle;
	// The last draw: an entry's index, -1 silence, -2 none yet (in a
	// shuffle, the last draw of the previous cycle).
	INT LastResult;
	// The last entry drawn (-2 none).
	INT PreviousPick;
	INT Refill;
	// Entries the current shuffle cycle has not drawn yet.
	INT Remaining;
	DWORD Entries;
	INT ListCount;
};

// A multilayer (type 7): its layers (32-bit engine address of the layer
// array) and their count, kept twice as the loaded record holds it.
struct SndMultiLayerResource
{
	DWORD Layers;
	INT LayerCount;
	INT HandleCount;
};

struct SndResource
{
	DWORD Id;
	INT Type;
	// Added to the play volume (16.16 dB).
	SndFixed VolumeOffset;
	INT Loaded;
	// 16.16 seconds (a silence's or blank part's duration); for a
	// MultiTrack the id of its MultiTrack channel table.
	SndFixed Length;
	union
	{
		SndSampleResource Sample;
		SndMultiTrackResource MultiTrack;
		SndFormatBlockResource FormatBlock;
		SndThemeResource Theme;
		SndMultiLayerResource MultiLayer;
		SndSwitchResource Switch;
		SndSequenceResource Sequence;
		SndRandomResource Random;
	};
};
static_assert(offsetof(SndResource, Length) == 16);
static_assert(offsetof(SndResource, Sample) + offsetof(SndSampleResource, HasName) == 56);
static_assert(offsetof(SndResource, Sample) + offsetof(SndSampleResource, Name) == 60);
static_assert(offsetof(SndResource, MultiTrack) + offsetof(SndMultiTrackResource, HasName) == 36);
static_assert(offsetof(SndResource, MultiTrack) + offsetof(SndMultiTrackResource, Name) == 40);

// The channel count: types 1, 6 and 9 their own, 0 for any other type and
// for null.
INT SND_fn_lGetResourceChannelCount(const SndResource* Resource);

// Part Index of a theme (null past its parts, for a part array outside
// engine memory and for anything but a theme).
SndResource* SndThemePartResource(const SndResource* Theme, INT Index);
INT SndThemePartCount(const SndResource* Theme);
