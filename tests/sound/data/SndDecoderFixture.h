#pragma once
#include "devkit/sound/SndDataWriter.h"
#include "platform/MemoryMap.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/data/SndDecoder.h"
#include "sound/tumsa/data/SndSource.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>

// Coded bytes in sound memory behind a memory source, as a loaded bank
// holds them, with a decoder of a type pulling from it. The source tells
// its near end at half the block size.
struct FSndDecoderRig
{
	void* Data = nullptr;
	SSource* Source = nullptr;
	TDecoder* Decoder = nullptr;
	BYTE Description[SND_DESCRIPTION_SIZE] = {};

	FSndDecoderRig(const std::vector<BYTE>& Bytes, INT Type, INT Channels, INT Rate, DWORD ResourceId = 0x10002, const char* FileName = nullptr, DWORD BlockSize = 64)
	{
		memcpy(Description, &ResourceId, 4);
		const DWORD Kind = 1;
		memcpy(Description + 4, &Kind, 4);
		if (FileName)
		{
			const DWORD HasName = 1;
			memcpy(Description + 56, &HasName, 4);
			strncpy((char*)Description + 60, FileName, SND_DESCRIPTION_SIZE - 61);
		}
		Data = SndMalloc(Bytes.size() + 1);
		memcpy(Data, Bytes.data(), Bytes.size());
		SndDataLocation Location = {};
		Location.Words[1] = PlatformAddr32(Data);
		Location.Words[16] = BlockSize;
		Location.Words[17] = (DWORD)Bytes.size();
		EXPECT_EQ(SSource::Create(&Source, Location, nullptr), 0);
		const SndFormat Format = {SND_KIND_PCM, 16, Channels, Rate};
		EXPECT_EQ(Create_TDecoder(&Decoder, Format, Type, Description), 0);
		if (Decoder && Source)
		{
			EXPECT_EQ(Decoder->AttachInput(Source), 0);
		}
	}
	~FSndDecoderRig()
	{
		DestroyDecoder(Decoder);
		SSource::Destroy(Source);
		SndFree(Data);
	}

	// Frames decoded in requests of the sizes given (the last size
	// repeating) until the decoder answers the end (or anything but 0, 5).
	std::vector<SWORD> DecodeAll(std::vector<INT> Sizes, INT Channels, INT* LastAnswer = nullptr)
	{
		std::vector<SWORD> Out;
		std::vector<SWORD> Buffer;
		INT Answer = C_OK;
		for (size_t Round = 0; Round < 200000; Round++)
		{
			const INT Size = Sizes[Round < Sizes.size() ? Round : Sizes.size() - 1];
			Buffer.assign((size_t)Size * Channels, 0);
			SndRequest Request = {Size, Buffer.data()};
			INT Frames = -1;
			Answer = Decoder->GetData(Request, &Frames, nullptr);
			EXPECT_GE(Frames, 0);
			EXPECT_LE(Frames, Size);
			Out.insert(Out.end(), Buffer.begin(), Buffer.begin() + (size_t)Frames * Channels);
			if (Answer != C_OK && Answer != C_STREAM_SWITCHED)
				break;
		}
		if (LastAnswer)
			*LastAnswer = Answer;
		return Out;
	}
};

// Signal to error in decibels.
inline double SndSignalToError(const std::vector<SWORD>& Signal, const std::vector<SWORD>& Decoded)
{
	double S = 0, E = 0;
	for (size_t i = 0; i < Signal.size() && i < Decoded.size(); i++)
	{
		S += (double)Signal[i] * Signal[i];
		E += ((double)Signal[i] - Decoded[i]) * ((double)Signal[i] - Decoded[i]);
	}
	return 10.0 * std::log10(S / (E > 0 ? E : 1e-9));
}
