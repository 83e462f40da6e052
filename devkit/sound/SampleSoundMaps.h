#pragma once
#include "core/base/Types.h"
#include "devkit/sound/SndBankWriter.h"

#include <string>
#include <vector>

// What the sample's maps hold (devkit/sound/SampleSound.h), as bank
// writers' records that the maps writer turns into blocks, and the music's
// streams.

// A streamed MultiTrack of the music: its file's name and bytes.
struct FSampleMusicStream
{
	std::string FileName;
	std::vector<BYTE> Bytes;
};
std::vector<FSampleMusicStream> SampleMusicStreams();

// The common half of a maps file entry; the music's MultiTracks in
// MusicChannel.
FSndBankWriter SampleMapContents(const char* Map, DWORD MusicChannel);
// The localised half, its blip at the language's tone.
FSndBankWriter SampleLocalisedMapContents(const char* Map, double Tone);
