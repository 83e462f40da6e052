#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"

#include <cstddef>

struct SndResource;

// A sample's description as a bank or the project gives it (148 bytes in
// a bank file), and the plain questions the tool manager asks of a loaded
// sample. The renderer copies a description into the sample resource when
// it prepares, describes or loads it (sound/tumsa/renderer/
// SndSasRenderer.h). Everything in it comes from a file: sizes, offsets
// and counts are checked before anything points into data or reads it.

constexpr INT SND_SAMPLE_NAME_SIZE = 56;
// The most name characters copied.
constexpr INT SND_SAMPLE_NAME_CHARS = 53;
// The header of the console's hardware sample format in front of its
// frames: a sample resource's data pointer and size include it.
constexpr INT SND_HW_SAMPLE_HEADER = 48;

struct SndSampleRecord
{
	DWORD Id;
	INT Kind; // 1
	INT SoftwareMixing;
	INT Rate;
	INT Bits;
	INT Channels;
	INT LoopStartBytes;
	INT Loop;
	INT LoopStartFrames;
	INT Streamed;
	INT Coding;
	// Non-zero: the data is held in sound memory already (not in a bank's
	// block of its own).
	INT Resident;
	INT FrameCount;
	// Where the data lies in the bank block or the file.
	DWORD Offset;
	INT HasName;
	char Name[SND_SAMPLE_NAME_SIZE];
	DWORD Size;
	DWORD Reserved[7];
};
static_assert(sizeof(SndSampleRecord) == 148, "a description is stored as the bank file holds it");
static_assert(offsetof(SndSampleRecord, Loop) == 28);
static_assert(offsetof(SndSampleRecord, Streamed) == 36);
static_assert(offsetof(SndSampleRecord, Resident) == 44);
static_assert(offsetof(SndSampleRecord, HasName) == 56);
static_assert(offsetof(SndSampleRecord, Name) == 60);

// Whether a description's data range lies inside a block or file of Size
// bytes, and its format can be played (rate 1 to 192,000 Hz, 1 or 2
// channels; a hardware sample also holds its header and a frame).
bool SndSampleRecordFits(const SndSampleRecord& Record, DWORD Size);

// The sample description queries (a null resource, or one that is not a
// sample, answers 0).
// (The frame count when the coding word is 1, else the data size less the
// header) / rate, 16.16 seconds, truncated; 0 for a rate of 0.
SndFixed SND_fn_lGetSampleDuration(const SndResource* Resource);
// {bits, channels, rate}.
void SND_fn_vGetSampleFormat(const SndResource* Resource, INT* Out);
INT SND_fn_lGetSampleChannels(const SndResource* Resource);
INT SND_fn_bIsSampleToolManaged(const SndResource* Resource);
INT SND_fn_bIsSampleStreamed(const SndResource* Resource);
// Of a description (the loaders ask before they load it).
INT SND_fn_bIsRecordStreamed(const SndSampleRecord* Record);
INT SND_fn_lGetVoicesPerSample(INT Channels);
