#pragma once
#include "devkit/sound/SndDataWriter.h"
#include "platform/MemoryMap.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/data/SndDecoder.h"
#include "sound/tumsa/voices/SndResource.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

// Sample resources over coded data held in sound memory, and a puller that
// reads a voice's output into a stereo 44,100 Hz buffer.
class FSndVoiceTest : public testing::Test
{
protected:
	static constexpr SndFormat OUTPUT = {SND_KIND_PCM, 16, 2, 44100};
	std::vector<void*> Blocks;

	void SetUp() override { SndMemInit(); }

	void TearDown() override
	{
		for (void* B : Blocks)
			SndFree(B);
	}

	// A sample resource of the coded bytes, its location in memory.
	SndResource Sample(DWORD Id, const std::vector<BYTE>& Bytes, INT Rate, INT Channels, INT Coding = SND_DECODER_PCM)
	{
		void* Data = SndMalloc(Bytes.size());
		Blocks.push_back(Data);
		memcpy(Data, Bytes.data(), Bytes.size());
		SndResource R = {};
		R.Id = Id;
		R.Type = SND_RESOURCE_SAMPLE;
		R.Loaded = 1;
		R.Length = 1;
		R.Sample.SoftwareMixing = 1;
		R.Sample.Rate = Rate;
		R.Sample.Bits = 16;
		R.Sample.Channels = Channels;
		R.Sample.Coding = Coding;
		R.Sample.Data = PlatformAddr32(Data);
		R.Sample.DataSize = (DWORD)Bytes.size();
		R.Sample.Location.Words[1] = PlatformAddr32(Data);
		R.Sample.Location.Words[16] = 4096;
		R.Sample.Location.Words[17] = (DWORD)Bytes.size();
		return R;
	}

	static SndResource Blank(DWORD Id, SndFixed Length)
	{
		SndResource R = {};
		R.Id = Id;
		R.Type = SND_RESOURCE_SILENCE;
		R.Loaded = 1;
		R.Length = Length;
		return R;
	}

	static Snd3DParams Params2D(SndFixed Volume, INT Pan)
	{
		Snd3DParams P = SndDefault2DParams();
		P.Volume = Volume;
		P.Pan = Pan;
		return P;
	}

	// Pulls blocks of Block frames into a cleared buffer until the tool
	// ends or Limit frames came; silent blocks count as zeros. The read
	// results in *Codes.
	static std::vector<SWORD> Pull(TTool* Tool, INT Limit, INT Block = 256, std::vector<INT>* Codes = nullptr)
	{
		std::vector<SWORD> Out;
		std::vector<SWORD> Buffer((size_t)Block * 2);
		while ((INT)Out.size() / 2 < Limit)
		{
			std::fill(Buffer.begin(), Buffer.end(), (SWORD)0);
			SndRequest Request = {Block, Buffer.data()};
			INT Frames = 0;
			const INT Code = Tool->GetData(Request, &Frames, nullptr);
			if (Codes)
				Codes->push_back(Code);
			const bool Silent = Code == C_SILENT || Code == C_SILENT_END_OF_STREAM || Code == C_SILENT_STREAM_SWITCHED;
			if (Silent)
				std::fill(Buffer.begin(), Buffer.end(), (SWORD)0);
			Out.insert(Out.end(), Buffer.begin(), Buffer.begin() + (size_t)Frames * 2);
			if (Code != C_OK && Code != C_SILENT && Code != C_STREAM_SWITCHED && Code != C_SILENT_STREAM_SWITCHED)
				break;
		}
		return Out;
	}
};
