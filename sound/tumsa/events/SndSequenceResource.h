#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"
#include "sound/tumsa/events/SndResourceLookup.h"

// Sequence resources (type 2): a list of resources played one after
// another, each through SND_fn_vPlaySnd, with an optional loop section.
// The stored record lies in the loaded sound data and its element list is
// resolved in place (each stored resource id becomes the 32-bit engine
// address of its resource). A playing sequence is a 32-bit engine address.
// Under the engine's main lock.

struct SndResource;
struct Snd3DParams;
struct SndMultiLayerValues;

// The stored sequence record's words (bytes from its start).
enum : INT
{
	SND_SEQUENCE_ELEMENT_OFFSET = 12,
	SND_SEQUENCE_VOLUME = 20,
	SND_SEQUENCE_LOOP_FLAG = 24,
	SND_SEQUENCE_LOOP_START = 28,
	SND_SEQUENCE_LOOP_END = 32,
	SND_SEQUENCE_LOOP_COUNT = 36,
	SND_SEQUENCE_ELEMENT_COUNT = 40,
	SND_SEQUENCE_LENGTH = 44,
	SND_SEQUENCE_RESTART = 48,
	SND_SEQUENCE_STORED_SIZE = 52,
};

// The most elements a sequence is taken to have.
constexpr INT SND_SEQUENCE_MAX_ELEMENTS = 4096;

// Loads the record at RecordOffset of the data block [Base, Base + Size):
// its element list must lie in the block and a looping sequence's loop
// section inside its elements (start not after end). 1 when loaded, 0
// (nothing changed) otherwise.
INT SND_fn_lCopySequence(BYTE* Base, DWORD Size, DWORD RecordOffset, SndResource* Runtime, const SndResourceLookup& Resources);

// A volume with a resource's offset added, never below -96 dB.
SndFixed SndAddVolumeOffset(SndFixed Volume, SndFixed Offset);

// A playing sequence (its first element started), or -1.
INT SndSequenceStart(SndResource* Resource, INT Link, const Snd3DParams* Params, INT Priority, INT QuietDrop,
	const SndMultiLayerValues* Values);
void SndSequencePause(INT Instance);
void SndSequenceResume(INT Instance);
// Non-zero while it plays; a sequence that ends is freed and answers 0.
// A new block whose switch area is empty keeps the stored one's.
INT SndSequenceUpdate(INT Instance, const Snd3DParams* Params, const SndMultiLayerValues* Values);
void SndSequenceStop(INT Instance);
// -1.0: a sequence has no position of its own.
SndFixed SndSequenceValue(INT Instance);
INT SndSequenceContinue(INT Instance);

// The index of the element playing (-1 when none), and the loop restart
// word last copied in; for inspection.
INT SndSequenceElement(INT Instance);
DWORD SndSequenceRestartWord(INT Instance);
// Playing sequences in the engine's list.
INT SndSequencesPlaying();
// Forgets the list (the playback layer's start).
void SndSequenceListReset();
