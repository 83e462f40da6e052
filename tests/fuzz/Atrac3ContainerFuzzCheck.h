#pragma once
// The checks the atrac3container fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is a byte choosing the stream
// buffer's size (256 to 8,192 bytes), a byte seeding the refill sizes and a
// loop flag (bit 0), then the file: a RIFF container and its frames. The
// head of the file is set on the ATRAC3plus library with the fake codec,
// then frames are decoded and the buffer refilled from the file where the
// library asks: the write pointer and the writable bytes stay inside the
// buffer, more than writable is refused, a decode gives a whole frame or
// none, and the stream is released.
#include "tests/support/SndFakeAtracCodec.h"

#include <cstdint>
#include <cstring>
#include <vector>

inline const char* RunAtrac3ContainerFuzzInput(const uint8_t* Bytes, size_t Size)
{
	if (Size < 3 || Size > (1u << 20))
		return nullptr;
	FSndFakeAtracCodec Fake;
	const uint32_t Capacity = 256u + (uint32_t)Bytes[0] * 31u;
	uint32_t Seed = Bytes[1] + 1u;
	const uint8_t* File = Bytes + 2;
	const size_t FileSize = Size - 2;
	std::vector<uint8_t> Buffer(Capacity, 0);
	const size_t First = FileSize < Capacity ? FileSize : Capacity;
	memcpy(Buffer.data(), File, First);
	const int Id = PlatformAtracSetDataAndGetID(Buffer.data(), (uint32_t)First);
	if (Id < 0)
		return nullptr;
	if (Bytes[1] & 1)
		PlatformAtracSetLoopNum(Id, -1);
	const char* Fault = nullptr;
	std::vector<int16_t> Pcm(2 * PLATFORM_ATRAC_FRAME_SAMPLES);
	int End = 0;
	for (int Round = 0; !Fault && !End && Round < 3000; Round++)
	{
		int Samples = -1, Remain = 0;
		PlatformAtracDecodeData(Id, Pcm.data(), &Samples, &End, &Remain);
		if (Samples != 0 && Samples != PLATFORM_ATRAC_FRAME_SAMPLES)
			Fault = "a decode gave part of a frame";
		else if (Remain < PLATFORM_ATRAC_ALL_DATA_LOADED)
			Fault = "a remaining-frame count below the special value";
		uint8_t* Write = nullptr;
		uint32_t Writable = 0, Offset = 0;
		if (!Fault && PlatformAtracGetStreamDataInfo(Id, &Write, &Writable, &Offset) != 0)
			Fault = "the stream-data info was refused";
		else if (!Fault && (Write < Buffer.data() || Write + Writable > Buffer.data() + Buffer.size()))
			Fault = "the writable bytes leave the stream buffer";
		if (Fault)
			break;
		Seed = Seed * 1103515245u + 12345u;
		uint32_t N = Writable ? (Seed >> 8) % (Writable + 1) : 0;
		if (Offset < FileSize)
		{
			const size_t Left = FileSize - Offset;
			if (N > Left)
				N = (uint32_t)Left;
			memcpy(Write, File + Offset, N);
		}
		else
			N = 0;
		if (PlatformAtracAddStreamData(Id, N) != 0)
			Fault = "bytes that fitted were refused";
		else if (PlatformAtracGetStreamDataInfo(Id, &Write, &Writable, &Offset) != 0 ||
			PlatformAtracAddStreamData(Id, Writable + 1) == 0)
			Fault = "more than the writable bytes were taken";
	}
	if (PlatformAtracReleaseAtracID(Id) != 0 && !Fault)
		Fault = "the stream could not be released";
	return Fault;
}
