#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"

struct Snd3DParams;
struct Snd3DOutput;

// The microphones: the listeners of the engine. They give a voice request
// its audibility (the loudest level any enabled microphone hears it at)
// and a playing voice its 3D output from the first microphone. Main
// thread, under the tool lock.

// What a microphone is told: position, velocity, front and right axes.
struct SndMicrophoneDescription
{
	SndVector Position;
	SndVector Velocity;
	SndVector Front;
	SndVector Right;
};

struct SndMicrophone
{
	SndVector Position;
	SndVector Velocity;
	SndVector Front;
	SndVector Right;
	// 1 until the microphone is described.
	INT Inactive;
	SndMicrophone* Next;
	SndMicrophone* Prev;
};

// Empties the list (the microphones are freed); 1.
INT SND_fn_bInitMicrophones();
// Appended at the tail; inactive without a description. Null when sound
// memory has no room.
SndMicrophone* SND_fn_pCreateMicrophone(const SndMicrophoneDescription* Description);
// Only a microphone of the list takes the description.
void SND_fn_vSetMicrophone(SndMicrophone* Microphone, const SndMicrophoneDescription& Description);
void SND_fn_vDeleteMicrophone(SndMicrophone* Microphone);
INT SndMicrophoneCount();
SndMicrophone* SndFirstMicrophone();
// The handle the play parameters name a microphone by (its 32-bit engine
// address).
INT SndMicrophoneHandle(const SndMicrophone* Microphone);

// 0 dB for a 2D sound, -96 dB without microphones, else the loudest
// roll-off level of the enabled, described microphones.
SndFixed SND_fn_lGetAudibility(const Snd3DParams& Params);
// The output (its mode already set) from the first microphone.
void SND_fn_vSpatialiseWithMicrophone(const Snd3DParams& Params, Snd3DOutput* Out);
// Pitch 1.0, 0 dB, centred; reported once in the program's run.
void SND_fn_vSpatialiseWithoutMicrophone(const Snd3DParams& Params, Snd3DOutput* Out);
// The direction of a position around the first microphone as a fraction of
// a turn in [0, 1): 0 ahead, 0.25 to the right; 0 without microphones.
FLOAT SND_fn_xDirectionAroundMicro(const SndVector& Position);
