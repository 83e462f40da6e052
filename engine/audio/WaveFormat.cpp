/*
 * Walks the chunks of a RIFF WAVE image in memory and derives its playing time. ParseWave copies
 * the format numbers but leaves SampleData pointing into the caller's bytes, which must therefore
 * outlive its use.
 */
#include "engine/audio/WaveFormat.h"

#include <cstring>

namespace
{
	DWORD ReadDword(const BYTE* At) { return (DWORD)At[0] | (DWORD)At[1] << 8 | (DWORD)At[2] << 16 | (DWORD)At[3] << 24; }
	_WORD ReadWord(const BYTE* At) { return (_WORD)(At[0] | At[1] << 8); }

	constexpr QWORD ChunkHeaderBytes = 8;
	// The fields of a "fmt " chunk that are read.
	constexpr QWORD FormatFieldBytes = 16;
}

bool ParseWave(const BYTE* Bytes, INT Size, FWaveFormat& Out)
{
	Out = FWaveFormat();
	if (!Bytes || Size < 12 || memcmp(Bytes + 8, "WAVE", 4) != 0)
		return false;
	const QWORD End = (QWORD)Size;
	bool HaveFormat = false;
	bool HaveData = false;
	// Offsets are 64-bit: a 32-bit chunk size never wraps the walk back.
	for (QWORD Pos = 12; Pos + ChunkHeaderBytes <= End;)
	{
		const BYTE* Header = Bytes + Pos;
		const DWORD ChunkSize = ReadDword(Header + 4);
		const QWORD Body = Pos + ChunkHeaderBytes;
		if (memcmp(Header, "fmt ", 4) == 0)
		{
			if (Body + FormatFieldBytes > End)
				return false;
			const BYTE* F = Bytes + Body;
			Out.FormatTag = ReadWord(F);
			Out.Channels = ReadWord(F + 2);
			Out.SamplesPerSec = ReadDword(F + 4);
			Out.AvgBytesPerSec = ReadDword(F + 8);
			Out.BlockAlign = ReadWord(F + 12);
			Out.BitsPerSample = ReadWord(F + 14);
			HaveFormat = true;
		}
		else if (memcmp(Header, "data", 4) == 0)
		{
			// The loop condition keeps Body at or before End, so this cannot wrap. A declared 1000
			// bytes with 600 present gives SampleBytes 600.
			const QWORD Present = End - Body;
			Out.SampleData = Bytes + Body;
			Out.DeclaredDataSize = ChunkSize;
			Out.SampleBytes = (DWORD)(ChunkSize < Present ? ChunkSize : Present);
			HaveData = true;
		}
		// An odd body has one pad byte: a 5-byte body at 20 puts the next header at 26.
		Pos = Body + ChunkSize + (ChunkSize & 1);
	}
	return HaveFormat && HaveData;
}

FLOAT WaveDuration(const FWaveFormat& Format)
{
	// The widened first factor keeps the whole product in 64 bits. Stereo 16-bit at 44100 Hz gives
	// 1411200, so 176400 declared bytes last one second.
	const QWORD Product = (QWORD)Format.Channels * Format.BitsPerSample * Format.SamplesPerSec;
	if (Product == 0)
		return 0.f;
	return (FLOAT)((DOUBLE)Format.DeclaredDataSize * 8.0 / (DOUBLE)Product);
}
