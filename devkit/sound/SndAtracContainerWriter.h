#pragma once
#include "core/base/Types.h"

#include <vector>

// A writer of the RIFF WAVE container that heads an ATRAC3plus stream: the
// format chunk (the extensible tag, channels, 44,100 Hz, block align, the
// codec data after its size word), an optional "fact" chunk, then the data
// chunk with the frames. No encoder exists, so the frames are whatever the
// caller gives (a fake codec's frames in tests).

struct FSndAtracContainer
{
	INT Channels = 2;
	INT BlockAlign = 0;
	std::vector<BYTE> CodecData;
	std::vector<std::vector<BYTE>> Frames;
	bool FactChunk = true;
};

std::vector<BYTE> SndWriteAtracContainer(const FSndAtracContainer& Container);
// Where the data chunk's size word lies, and where the first frame starts.
size_t SndAtracDataSizeOffset(const FSndAtracContainer& Container);
