#pragma once
#include "devkit/sound/SndDataWriter.h"
#include "devkit/sound/SndReportRecorder.h"
#include "platform/MemoryMap.h"
#include "platform/audio/AudioOutput.h"
#include "sound/tumsa/base/SndLock.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/data/SndDecoder.h"
#include "sound/tumsa/manager/SndManager.h"
#include "sound/tumsa/renderer/SndSasRenderer.h"
#include "sound/tumsa/voices/SndResource.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"
#include "tests/sound/TonePeak.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

// The sound output as the tests drive it: the engine's locks made as the
// engine's start makes them, the output pumped by hand into a WAV file,
// resources over data held in sound memory. Whatever a test leaves
// running is shut down and joined afterwards.
class FSndOutputTest : public testing::Test
{
protected:
	std::string WavPath;
	std::vector<void*> Blocks;
	CSndReportRecorder Reports;

	void SetUp() override
	{
		SndMemInit();
		g_hMutexSnd.Create();
		g_hMutexTool.Create();
		WavPath = std::string(testing::TempDir()) + "sound-output-" + std::to_string(getpid()) + ".wav";
		unlink(WavPath.c_str());
		setenv("QOR_AUDIO_WAV", WavPath.c_str(), 1);
		PlatformAudioSetManualPump(true);
		SND_fn_vResumeHwOutput();
	}

	void TearDown() override
	{
		CSndManager::GetInstance().Shutdown();
		if (g_pSndRenderer)
			delete g_pSndRenderer;
		g_pSndRenderer = nullptr;
		PlatformAudioSetManualPump(false);
		unsetenv("QOR_AUDIO_WAV");
		unlink(WavPath.c_str());
		for (void* B : Blocks)
			SndFree(B);
		g_hMutexTool.Delete();
		g_hMutexSnd.Delete();
	}

	void* Hold(const std::vector<BYTE>& Bytes)
	{
		void* Data = SndMalloc(Bytes.size());
		Blocks.push_back(Data);
		memcpy(Data, Bytes.data(), Bytes.size());
		return Data;
	}

	// A software-mixed 16-bit PCM sample.
	SndResource PcmSample(DWORD Id, const std::vector<SWORD>& Frames, INT Channels, INT Rate = 44100)
	{
		const std::vector<BYTE> Bytes = SndWritePcm16(Frames);
		void* Data = Hold(Bytes);
		SndResource R = {};
		R.Id = Id;
		R.Type = SND_RESOURCE_SAMPLE;
		R.Loaded = 1;
		R.Sample.SoftwareMixing = 1;
		R.Sample.Rate = Rate;
		R.Sample.Bits = 16;
		R.Sample.Channels = Channels;
		R.Sample.Coding = SND_DECODER_PCM;
		R.Sample.FrameCount = (INT)Frames.size() / Channels;
		R.Sample.Data = PlatformAddr32(Data);
		R.Sample.DataSize = (DWORD)Bytes.size();
		R.Sample.Location.Words[1] = PlatformAddr32(Data);
		R.Sample.Location.Words[16] = 4096;
		R.Sample.Location.Words[17] = (DWORD)Bytes.size();
		return R;
	}

	// A sample for the hardware voices: the console's ADPCM with its
	// header.
	SndResource HardwareSample(DWORD Id, const std::vector<SWORD>& Mono, INT Rate, bool Loop)
	{
		const FSndCoded Coded = SndWriteHardwareAdpcm(Mono, Loop);
		void* Data = Hold(Coded.Bytes);
		SndResource R = {};
		R.Id = Id;
		R.Type = SND_RESOURCE_SAMPLE;
		R.Loaded = 1;
		R.Sample.Loop = Loop ? 1 : 0;
		R.Sample.Rate = Rate;
		R.Sample.Bits = 16;
		R.Sample.Channels = 1;
		R.Sample.Coding = SND_DECODER_NONE;
		R.Sample.Data = PlatformAddr32(Data);
		R.Sample.DataSize = (DWORD)Coded.Bytes.size();
		return R;
	}

	static Snd3DParams Params2D(SndFixed Volume, SndFixed Pitch = 0x10000)
	{
		Snd3DParams P = SndDefault2DParams();
		P.Volume = Volume;
		P.Pitch = Pitch;
		return P;
	}

	// One pumped block (2048 stereo frames) appended to Heard.
	static void Pump(std::vector<int16_t>* Heard)
	{
		std::vector<int16_t> Block((size_t)SND_BLOCK_FRAMES * 2);
		ASSERT_TRUE(PlatformAudioPump(Block.data()));
		if (Heard)
			Heard->insert(Heard->end(), Block.begin(), Block.end());
	}

	// Which produced block each pump hears, by the ring's rules (-1 for
	// the silent block the output starts on): before pump i the test ran
	// an update when UpdateBefore[i]. An update feeds up to four blocks,
	// never more than twelve ahead; the output moves on to its next block
	// only with three ready, else it plays its current one again.
	static std::vector<int> RingSchedule(const std::vector<bool>& UpdateBefore)
	{
		int Produced = 0, Consumed = 0;
		std::vector<int> Ring(SND_RING_BLOCKS, -1);
		int Current = Ring[0];
		std::vector<int> Heard;
		for (bool Update : UpdateBefore)
		{
			for (int i = 0; Update && i < SND_BLOCKS_PER_UPDATE && Produced - Consumed < SND_RING_AHEAD; i++)
			{
				Ring[Produced % SND_RING_BLOCKS] = Produced;
				Produced++;
			}
			Heard.push_back(Current);
			if (Produced - Consumed >= SND_BLOCKS_READY)
				Consumed++;
			Current = Ring[Consumed % SND_RING_BLOCKS];
		}
		return Heard;
	}

	// The samples of the WAV file after the header.
	std::vector<int16_t> WavSamples() const { return WavFileSamples(WavPath); }

	// The strongest of the candidate frequencies in one channel of Heard.
	static double Peak(const std::vector<int16_t>& Heard, const std::vector<double>& Candidates, INT Channel = 0)
	{
		return StrongestTone(Heard, Candidates, 0, Heard.size() / 2, Channel);
	}
};
