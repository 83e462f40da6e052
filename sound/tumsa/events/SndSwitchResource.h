#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/events/SndResourceLookup.h"
#include "sound/tumsa/base/SndFixed.h"

// Switch resources (type 3): a set of entries, each another resource with
// the value of one of the block's switch parameters that chooses it. The
// choice is the first entry whose value equals the parameter, else the
// first entry of the default value, else none; with re-choose set it is
// made again on every update, and a changed choice stops the old resource
// and starts the new one in that update. The stored record lies in the
// loaded sound data and is resolved in place; a playing switch is a
// 32-bit engine address. Under the engine's main lock.

struct SndResource;
struct Snd3DParams;
struct SndMultiLayerValues;

// The stored switch record's words (bytes from its start).
enum : INT
{
	SND_SWITCH_ENTRY_OFFSET = 12,
	SND_SWITCH_VOLUME = 20,
	SND_SWITCH_ENTRY_COUNT = 24,
	SND_SWITCH_PARAMETER = 28,
	SND_SWITCH_DEFAULT = 32,
	SND_SWITCH_RECHOOSE = 36,
	SND_SWITCH_STORED_SIZE = 40,
};

// The most entries a switch resource is taken to have.
constexpr INT SND_SWITCH_RESOURCE_MAX_ENTRIES = 4096;

// Loads the record at RecordOffset of the data block [Base, Base + Size):
// its entry array must lie in the block, and each entry's resource is
// looked up by id in Resources. 1 when loaded, 0 (nothing changed) when it
// does not fit.
INT SndLoadSwitchResource(BYTE* Base, DWORD Size, DWORD RecordOffset, SndResource* Runtime, const SndResourceLookup& Resources);

// The resource the block chooses, or null.
SndResource* SndSwitchChoose(const SndResource* Switch, const Snd3DParams* Params);

// A playing switch, or -1 (also when it cannot be allocated). With no
// choice it plays nothing and ends at its first update.
INT SndSwitchStart(SndResource* Resource, INT Link, const Snd3DParams* Params, INT Priority, INT QuietDrop,
	const SndMultiLayerValues* Values);
void SndSwitchPause(INT Instance);
void SndSwitchResume(INT Instance);
// Non-zero while a chosen resource plays; 0 frees the playing switch.
INT SndSwitchUpdate(INT Instance, const Snd3DParams* Params, const SndMultiLayerValues* Values);
void SndSwitchStop(INT Instance);
SndFixed SndSwitchPosition(INT Instance);
INT SndSwitchIsPlaying(INT Instance);
// The chosen resource's playback handle (-1 none), for inspection.
INT SndSwitchPlayer(INT Instance);
