#pragma once
#include "core/base/Types.h"

#include <atomic>

// What the sound engine has played since its last start, counted where it
// happens: maps file entries loaded, decoders made by type, streams
// opened, MultiTrack sources and transition voices made, themes that took
// over from the one playing on their link, random draws, sequence
// elements and multilayers started, voices placed around the microphone
// and hardware voices keyed on. The game's checks and the boot tests read
// them; nothing in the engine decides by them. Hardware voices are keyed
// on by the output thread, so every count is atomic.
struct SndPlayCounters
{
	std::atomic<INT> MapsLoaded{0};
	// By decoder type (SndDecoder.h), 0 for a type outside 1 .. 5.
	std::atomic<INT> Decoders[6] = {};
	std::atomic<INT> StreamsOpened{0};
	std::atomic<INT> MultiTrackSources{0};
	std::atomic<INT> TransitionVoices{0};
	std::atomic<INT> ThemeSwitches{0};
	std::atomic<INT> RandomDraws{0};
	std::atomic<INT> SequenceElements{0};
	std::atomic<INT> MultiLayers{0};
	std::atomic<INT> Spatialised{0};
	std::atomic<INT> HardwareVoices{0};
};

extern SndPlayCounters GSndPlayCounters;

// Every count back to 0 (the engine's start).
void SndResetPlayCounters();

inline void SndCount(std::atomic<INT>& Counter)
{
	Counter.fetch_add(1, std::memory_order_relaxed);
}
