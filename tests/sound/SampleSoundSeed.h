#pragma once
#include "devkit/sound/SampleSound.h"

#include <cstdint>
#include <vector>

// A file of the sample disc's sound data as the build writes it (its path
// below "SOUNDS/"), for the fuzz targets' seeds; empty when there is none.
inline std::vector<uint8_t> SampleSoundSeed(const char* Path)
{
	for (const FSampleSoundFile& F : SampleSoundFiles())
		if (F.Path == Path)
			return F.Bytes;
	return {};
}
