#pragma once
#include "core/base/Types.h"

// What a RIFF WAVE header tells of its samples.
struct FWaveFormat
{
	_WORD FormatTag = 0;
	_WORD Channels = 0;
	DWORD SamplesPerSec = 0;
	DWORD AvgBytesPerSec = 0;
	_WORD BlockAlign = 0;
	_WORD BitsPerSample = 0;
	// The "data" chunk: its bytes inside the input, the count of them that
	// are there, and the size its header declares (which may be larger).
	const BYTE* SampleData = nullptr;
	DWORD SampleBytes = 0;
	DWORD DeclaredDataSize = 0;
};

// Reads the header of RIFF WAVE bytes: "WAVE" at offset 8, then the chunks
// from offset 12 (a four-letter code, a 32-bit size and the body, padded
// to an even size) while a chunk header fits in the bytes. False when
// "WAVE", a "fmt " chunk whose fields all lie inside the bytes, or a
// "data" chunk is missing. Nothing outside the bytes is read, and a chunk
// size that runs past the end ends the walk.
bool ParseWave(const BYTE* Bytes, INT Size, FWaveFormat& Out);

// Seconds of sound the header declares: the data chunk's declared size
// times 8 over channels x bits per sample x sample rate; 0 when that
// product is 0.
FLOAT WaveDuration(const FWaveFormat& Format);
