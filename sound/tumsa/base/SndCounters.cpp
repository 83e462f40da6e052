/*
 * Holds the one set of play counters and resets it by storing 0 into each atomic in turn, so
 * another thread may see a reset half done.
 */
#include "sound/tumsa/base/SndCounters.h"

SndPlayCounters GSndPlayCounters;

void SndResetPlayCounters()
{
	GSndPlayCounters.MapsLoaded = 0;
	for (std::atomic<INT>& D : GSndPlayCounters.Decoders)
		D = 0;
	for (std::atomic<INT>* C : {&GSndPlayCounters.StreamsOpened, &GSndPlayCounters.MultiTrackSources, &GSndPlayCounters.TransitionVoices,
			 &GSndPlayCounters.ThemeSwitches, &GSndPlayCounters.RandomDraws, &GSndPlayCounters.SequenceElements,
			 &GSndPlayCounters.MultiLayers, &GSndPlayCounters.Spatialised, &GSndPlayCounters.HardwareVoices})
		*C = 0;
}
