#pragma once
#include "core/base/Types.h"

#include <vector>

// Writers of the sound engine's coded data, for fixtures: 16-bit PCM,
// IMA-ADPCM streams and block ADPCM streams as the decoders read them.
// Each encoder picks every code by the decoder's own rules (the code whose
// decoded value lies nearest the sample) and keeps what the decoder will
// give back, so a fixture knows its exact expected output.

struct FSndCoded
{
	std::vector<BYTE> Bytes;
	// Interleaved frames, as the decoder gives them.
	std::vector<SWORD> Reconstruction;
};

// Interleaved frames of a sine on every channel.
std::vector<SWORD> SndSineFrames(double Frequency, double Rate, INT Frames, INT Channels, double Amplitude);

// Little-endian 16-bit samples.
std::vector<BYTE> SndWritePcm16(const std::vector<SWORD>& Samples);

// IMA-ADPCM of 1 or 2 channels: the 28-byte header (version 5, the stereo
// flag, each channel's starting predictor and step index 0), the first 10
// frames plain, then the codes. A mono stream whose codes would end on half
// a byte carries its last sample as the header's final sample.
FSndCoded SndWriteImaAdpcm(const std::vector<SWORD>& Samples, INT Channels);

// Block ADPCM of 1 or 2 channels: 8 leading bytes, the 48-byte header
// (version 8, variant 1, 4 bits), then groups of a state group and
// BlocksPerGroup blocks of SamplesPerBlock samples (all channels); the last
// block holds what is left.
FSndCoded SndWriteBlockAdpcm(const std::vector<SWORD>& Samples, INT Channels, DWORD SamplesPerBlock, DWORD BlocksPerGroup);

// The byte offset of block Block's state group in such a stream (for
// tests that damage or cut one).
size_t SndBlockAdpcmGroupOffset(INT Channels, DWORD SamplesPerBlock, DWORD BlocksPerGroup, DWORD Group);

// The console's hardware ADPCM of a mono sample (platform/audio/
// SoundVoices.h): 16-byte frames of 28 samples, each frame's filter and
// shift the pair that decodes nearest the samples; the last frame carries
// the end flag, and with Loop the loop flag too, the first frame then the
// loop-start flag. A last frame that is not full is padded with silence
// (in Reconstruction as well). With Header, 48 bytes of header come first,
// as a sample resource's data holds them.
FSndCoded SndWriteHardwareAdpcm(const std::vector<SWORD>& Samples, bool Loop, bool Header = true);
constexpr INT SND_HARDWARE_HEADER_SIZE = 48;

// Little-endian 16-bit and 32-bit values appended to a byte stream, as the
// engine's data files store them.
void SndPut16(std::vector<BYTE>& Out, DWORD V);
void SndPut32(std::vector<BYTE>& Out, DWORD V);
