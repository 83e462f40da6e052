#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"

// Small routines that several parts of the sound engine share: random
// 16.16 values, the checks of a resource description's sub-block, the
// checksum of event names and the turn of a slope.

// Seeds the engine's random generator (core's CRandom) as the sound
// engine's start does: from the calendar time, or the host's fixed seed.
void SeedRandom();
// A random 16.16 value from 0 to Max.
SndFixed RandomFixed(SndFixed Max);

// The sub-block of a resource description (148 bytes as a bank holds it):
// a sample (kind 1) that is not streamed gives 1 or 0, a MultiTrack (kind
// 6) 1; anything else reports (code 24) and gives -2.
INT GetResourceSubBlock(const void* Description);
// 1 for sub-block 2, 0 for 0 and 1; any other id reports (code 0) and
// gives 0.
INT IsTransferSubBlock(INT SubBlock);

// The CRC-32 of event names (reflected 0x04C11DB7, as zlib's crc32), from
// a table made by the constructor.
class CEventNameChecksum
{
public:
	CEventNameChecksum();
	// The checksum of a NUL-terminated text (of null: of the empty text).
	DWORD Checksum(const char* Text) const;

private:
	DWORD Table[256];
};

// The fraction of a turn (0 to 0.25, signed like V) whose tangent is the
// slope V, to the whole degree below (from a table of 91 entries).
FLOAT SlopeToTurn(FLOAT V);
