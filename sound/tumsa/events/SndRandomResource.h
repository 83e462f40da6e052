#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"
#include "sound/tumsa/events/SndResourceLookup.h"

// Random resources (type 4): one entry drawn from a list and played
// through SND_fn_vPlaySnd. Weighted mode draws by weight, with a weight of
// silence and a rule against drawing an entry (or silence) twice running;
// shuffle mode draws every entry once a cycle and never begins a cycle
// with the last draw of the one before. The stored record lies in the
// loaded sound data and its entry list is resolved in place. A playing
// random resource is a 32-bit engine address. Under the engine's main
// lock.

struct SndResource;
struct Snd3DParams;
struct SndMultiLayerValues;

// The stored random record's words (bytes from its start).
enum : INT
{
	SND_RANDOM_ENTRY_OFFSET = 12,
	SND_RANDOM_VOLUME = 20,
	SND_RANDOM_ENTRY_COUNT = 24,
	SND_RANDOM_SILENCE_WEIGHT = 28,
	SND_RANDOM_SILENCE_REPEAT = 32,
	SND_RANDOM_SHUFFLE = 36,
	SND_RANDOM_STORED_SIZE = 40,
};

constexpr INT SND_RANDOM_MAX_ENTRIES = 4096;

// Loads the record at RecordOffset of the data block [Base, Base + Size):
// its entry list must lie in the block. 1 when loaded, 0 (nothing changed)
// otherwise.
INT SND_fn_lCopyRandom(BYTE* Base, DWORD Size, DWORD RecordOffset, SndResource* Runtime, const SndResourceLookup& Resources);

// Draws the next entry's resource with the fraction R (16.16, 0 to 1.0);
// null for silence (or an entry without a resource). Updates the pick
// state in the resource.
SndResource* SndPickRandomWith(SndResource* Random, SndFixed R);
// The same with a fraction of the engine's random source in steps of
// 1/256.
SndResource* SND_fn_pPickRandom(SndResource* Random);
// The index the last draw gave (-1 silence, -2 none), for inspection.
INT SndRandomLastResult(const SndResource* Random);

// A playing random resource, or -1 when its entry does not start. A draw
// of silence gives a finished one that plays nothing.
INT SndRandomStart(SndResource* Resource, INT Link, const Snd3DParams* Params, INT Priority, INT QuietDrop,
	const SndMultiLayerValues* Values);
void SndRandomPause(INT Instance);
void SndRandomResume(INT Instance);
// Non-zero while its entry plays; 0 frees it.
INT SndRandomUpdate(INT Instance, const Snd3DParams* Params, const SndMultiLayerValues* Values);
void SndRandomStop(INT Instance);
SndFixed SndRandomValue(INT Instance);
INT SndRandomContinue(INT Instance);
