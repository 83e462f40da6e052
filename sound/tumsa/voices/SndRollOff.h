#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"

// Distance roll-off, Doppler and the position bytes of a 3D source. All
// values are 16.16; volumes are dB (0 full, -96 silence).

// A roll-off: below the saturation distance nothing is attenuated;
// farther than the clamp distance counts as the clamp distance; from the
// transition distance the amplitude falls linearly to nothing at the
// inaudible distance. -1 disables a distance; in a record passed to
// SND_fn_lGetDistanceAttenuation, -2 takes the default's word.
struct SndRollOffRecord
{
	SndFixed Saturation;
	SndFixed Clamp;
	SndFixed Transition;
	SndFixed Inaudible;
};

constexpr SndFixed SND_DISTANCE_NONE = -0x10000;
constexpr SndFixed SND_DISTANCE_DEFAULT = -0x20000;

// The project's default roll-off, {0.5, -1, -1, -1} until set. Game
// thread, under the main lock.
void SndSetDefaultRollOff(const SndRollOffRecord& RollOff);
void SndGetDefaultRollOff(SndRollOffRecord* Out);

// The attenuation at a distance; a saturation distance of 0 or less
// reports (code 30) and gives -96 dB.
SndFixed SND_fn_lGetDistanceAttenuation(SndFixed Distance, const SndRollOffRecord& RollOff);
SndFixed SND_fn_lGetDefaultDistanceAttenuation(SndFixed Distance);
// The inverse-distance law: from 0 dB at the saturation distance, -6 dB
// per doubling along four table segments and a line beyond them.
SndFixed SND_fn_lGetInverseDistanceAttenuation(SndFixed Distance, SndFixed Saturation);

// The Doppler setting of the playback layer (0 turns Doppler off).
constexpr SndFixed SND_DOPPLER_FACTOR = 300;

// The pitch factor of a source moving relative to the microphone; 1.0
// when the source sits on the microphone or farther than 16384.
SndFixed SND_fn_lGetPlaneRatio(const SndVector& Source, const SndVector& SourceVelocity, const SndVector& Microphone,
	const SndVector& MicrophoneVelocity);

// 0..128: 64 ahead or on the microphone, 128 along the right axis, 0
// opposite it.
INT SND_fn_lGetPanFromDirection(const SndVector& Source, const SndVector& Microphone, const SndVector& Front, const SndVector& Right);
// 0..128: 64 sideways or on the microphone, 0 ahead, 128 behind.
INT SND_fn_lGetMirroredPanFromDirection(const SndVector& Source, const SndVector& Microphone, const SndVector& Front);
