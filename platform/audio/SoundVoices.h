#pragma once
#include <cstdint>

// The console's sound-voice library on the host: up to 32 voices that play
// samples in the console's hardware ADPCM format straight from engine
// memory (user memory or the volatile block), mixed by the library into a
// caller's block of 16-bit stereo frames, with a reverb.
//
// The format: 16-byte frames, each a shift/filter byte (shift in the low
// nibble, 0 to 12; filter in the high one, 0 to 4), a flag byte and 28
// four-bit codes (the low nibble first). A sample is the code, sign
// extended, times 2^(12 - shift), plus the filter's prediction from the two
// samples before it, (s1 x f0 + s2 x f1 + 32) / 64, with the pairs {0, 0},
// {60, 0}, {115, -52}, {98, -55}, {122, -60}, kept to 16 bits.
// A frame with the end flag ends the voice after it, unless the frame also
// has the loop flag or the voice was set to loop: then the voice goes on
// at the last frame with the loop-start flag (the first frame when none
// had it). Running past the voice's data ends it the same way.
//
// Pitch 4096 plays one source sample per output frame at 44,100 Hz (from 1
// to 0x4000; between samples the voice interpolates linearly). Volumes and
// effect sends run from 0 to 4095 (4096 would be unity). A voice keyed on
// sounds at full envelope at once; keyed off it is silent at once. The end
// flags have bit i set while voice i is silent; all are set at the start.
//
// Every call made before PlatformSasInit or after PlatformSasExit answers
// SAS_ERROR_NOT_INIT and does nothing. Every call is safe from any thread.

constexpr int SAS_MAX_VOICES = 32;
constexpr int SAS_FRAME_BYTES = 16;
constexpr int SAS_FRAME_SAMPLES = 28;
constexpr int SAS_PITCH_BASE = 4096;
constexpr int SAS_PITCH_MAX = 0x4000;
constexpr int SAS_VOLUME_MAX = 4095;

// The flag byte's bits.
constexpr uint8_t SAS_FLAG_END = 0x01;
constexpr uint8_t SAS_FLAG_LOOP = 0x02;
constexpr uint8_t SAS_FLAG_LOOP_START = 0x04;

enum : int
{
	SAS_OK = 0,
	SAS_ERROR_BAD_ADDRESS = (int)0x80420005u, // a mix buffer null or not 64-byte aligned; data outside engine memory
	SAS_ERROR_BAD_VOICE = (int)0x80420010u,
	SAS_ERROR_BAD_ARGUMENT = (int)0x80420020u,
	SAS_ERROR_NOT_INIT = (int)0x80420100u,
};

// Grain: frames per mix (64 to 2048, a multiple of 32); Voices 1 to 32;
// OutputMode 0 (mixed stereo); Rate 44100 or 48000. Starts afresh when
// called again.
int PlatformSasInit(int Grain, int Voices, int OutputMode, int Rate);
int PlatformSasExit();
bool PlatformSasInitialised();

// Data: the 32-bit engine address of the voice's first frame; Size its
// bytes (whole frames count). Takes effect at the next key-on.
int PlatformSasSetVoice(int Voice, uint32_t Data, int Size, int Loop);
int PlatformSasSetPitch(int Voice, int Pitch);
// Envelope rates and modes, kept; the envelope is instant whatever they say.
int PlatformSasSetADSR(int Voice, int Flags, uint32_t AttackRate, uint32_t DecayRate, uint32_t SustainRate, uint32_t ReleaseRate);
int PlatformSasSetVolume(int Voice, int Left, int Right, int EffectLeft, int EffectRight);
int PlatformSasSetKeyOn(int Voice);
int PlatformSasSetKeyOff(int Voice);
// Bit i set: voice i is silent.
int PlatformSasGetEndFlag(uint32_t* Out);

// Adds every voice into Buffer (Grain stereo frames, 64-byte aligned), the
// buffer's own samples taken at Left / 4096 and Right / 4096, each sum
// kept to 16 bits.
int PlatformSasCoreWithMix(void* Buffer, int Left, int Right);

// The reverb: a feedback delay fed by the voices' effect sends. Type -1 is
// off, 0 to 7 choose the delay's base length; Delay (0 to 127) lengthens it
// and Feedback (0 to 127) is the part of the delayed sound fed back in
// 128ths; the wet volumes run from -4096 to 4095; Dry and Wet switch the
// voices' direct sound and the reverb's output into the mix.
int PlatformSasRevType(int Type);
int PlatformSasRevParam(int Delay, int Feedback);
int PlatformSasRevEVOL(int Left, int Right);
int PlatformSasRevVON(int Dry, int Wet);

// --- The codec modules the console loads before its sound: accepted.
int PlatformLoadAvModule(int Module);
int PlatformUnloadAvModule(int Module);
