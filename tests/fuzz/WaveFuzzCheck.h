#pragma once
// The checks the wave fuzz target runs on one input; the corpus replay test
// runs the same ones. The input is RIFF WAVE bytes: the parse must read
// nothing outside them (the sanitizers watch), hand on only data bytes that
// lie inside them, agree with itself on a second run and give a duration
// that is a number of seconds, never below 0.
#include "engine/audio/WaveFormat.h"

#include <cstdint>
#include <cstring>

// Null when every rule holds, else what broke.
inline const char* RunWaveFuzzInput(const uint8_t* Bytes, size_t Size)
{
	if (Size > (1u << 20))
		return nullptr;
	FWaveFormat Format;
	const bool Parsed = ParseWave(Bytes, (INT)Size, Format);
	if (!Parsed)
		return nullptr;
	if (Format.SampleData < Bytes || Format.SampleData + Format.SampleBytes > Bytes + Size)
		return "the data bytes lie outside the input";
	if (Format.SampleBytes > Format.DeclaredDataSize)
		return "more data bytes than the chunk declares";
	FWaveFormat Again;
	if (!ParseWave(Bytes, (INT)Size, Again) || memcmp(&Again, &Format, sizeof(Format)) != 0)
		return "a second parse disagrees";
	const FLOAT Seconds = WaveDuration(Format);
	if (!(Seconds >= 0.f))
		return "a negative or undefined duration";
	return nullptr;
}
