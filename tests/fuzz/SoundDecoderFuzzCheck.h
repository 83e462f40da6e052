#pragma once
// The checks the sounddecoder fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is a byte choosing the decoder
// (bit 0: block ADPCM, else IMA-ADPCM), the channels (bit 1: two) and where
// the data is cut (bits 2 to 7, in 64ths), a seed for the request sizes,
// then the coded stream. It is decoded from a memory source whole and cut,
// in requests of 1 to 5,000 frames, the block ADPCM also after seeks: every
// answer is a read result, no request gets more frames than it asked for,
// and the decode ends.
#include "platform/MemoryMap.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/data/SndDecoder.h"
#include "sound/tumsa/data/SndSource.h"

#include <cstdint>
#include <cstring>
#include <vector>

inline const char* DecodeSoundFuzzData(const uint8_t* Data, size_t Size, INT Type, INT Channels, uint32_t Seed, bool Seeks)
{
	BYTE* Copy = (BYTE*)SndMalloc(Size + 1);
	if (!Copy)
		return nullptr;
	memcpy(Copy, Data, Size);
	SndDataLocation Location = {};
	Location.Words[1] = PlatformAddr32(Copy);
	Location.Words[16] = 1024;
	Location.Words[17] = (DWORD)Size;
	SSource* Source = nullptr;
	TDecoder* Decoder = nullptr;
	const SndFormat Format = {SND_KIND_PCM, 16, Channels, 22050};
	const char* Fault = nullptr;
	if (SSource::Create(&Source, Location, nullptr) != 0)
		Fault = "a memory source over engine memory was refused";
	else if (Create_TDecoder(&Decoder, Format, Type, nullptr) != 0 || Decoder->AttachInput(Source) != 0)
		Fault = "the decoder was not made";
	std::vector<SWORD> Out;
	for (INT Round = 0; !Fault && Round < 4000; Round++)
	{
		Seed = Seed * 1103515245u + 12345u;
		const INT Count = 1 + (INT)((Seed >> 8) % 5000);
		if (Seeks && Round % 7 == 3)
			Decoder->SetPos((SndFixed)((Seed >> 4) % (4 << 16)));
		Out.assign((size_t)Count * Channels, 0);
		SndRequest Request = {Count, Out.data()};
		INT Frames = -1;
		const INT Answer = Decoder->GetData(Request, &Frames, nullptr);
		if (Frames < 0 || Frames > Count)
			Fault = "a request got more frames than it asked for";
		else if (Answer < C_FAILED || Answer > C_DATA_NOT_READY || Answer == C_SILENT)
			Fault = "an answer that is no read result";
		else if (Answer == C_DATA_NOT_READY)
			Fault = "a memory source is never not ready";
		if (Answer != C_OK && Answer != C_STREAM_SWITCHED)
			break;
	}
	DestroyDecoder(Decoder);
	SSource::Destroy(Source);
	SndFree(Copy);
	return Fault;
}

// Null when every rule holds, else what broke.
inline const char* RunSoundDecoderFuzzInput(const uint8_t* Bytes, size_t Size)
{
	if (Size < 2 || Size > (1u << 20))
		return nullptr;
	const INT Type = Bytes[0] & 1 ? SND_DECODER_ADPCM : SND_DECODER_IMA_ADPCM;
	const INT Channels = Bytes[0] & 2 ? 2 : 1;
	const size_t DataSize = Size - 2;
	const size_t Cut = DataSize * (Bytes[0] >> 2) / 64;
	for (INT Pass = 0; Pass < 2; Pass++)
	{
		const size_t Length = Pass == 0 ? DataSize : Cut;
		if (const char* Fault = DecodeSoundFuzzData(Bytes + 2, Length, Type, Channels, Bytes[1] + 1u, Type == SND_DECODER_ADPCM && Pass == 1))
			return Fault;
	}
	return nullptr;
}
