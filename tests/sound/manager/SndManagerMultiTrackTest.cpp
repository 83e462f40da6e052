#include "../renderer/SndOutputFixture.h"
#include "devkit/sound/SndMultiTrackWriter.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/data/SndAdpcm.h"
#include "sound/tumsa/manager/SndToolBridge.h"
#include "sound/tumsa/tools/SndMixer.h"
#include "sound/tumsa/voices/SndResourceSource.h"

#include <algorithm>

namespace
{
	constexpr DWORD CHANNEL_ID = 31;
	constexpr INT FRAMES = SND_BLOCK_FRAMES * 10;

	struct FTrack
	{
		INT Rate, Channels, Coding;
		std::vector<BYTE> Stream;
		DWORD InitialBytes;
	};
}

// A MultiTrack of three tracks (stereo PCM at 44,100 Hz, mono PCM at
// 22,050 Hz, block ADPCM at 44,100 Hz) played by the tool manager lands in
// the output as its source gives it, channel volumes applied; a fade of
// track 1 sent through the manager reaches the track at the update it is
// sent before.
class FSndManagerMultiTrack : public FSndOutputTest
{
protected:
	std::vector<FTrack> Tracks;

	void SetUp() override
	{
		FSndOutputTest::SetUp();
		SND_fn_vInitProjectSettings();
		BYTE Channel[SND_CHANNEL_RECORD_SIZE] = {};
		memcpy(Channel, "Music", 5);
		memcpy(Channel + SND_CHANNEL_NAME_SIZE, &CHANNEL_ID, 4);
		SND_fn_vSetMultiTrackChannels({Channel, 1});
		SND_fn_vToolsSetTrackVolume(-6 * 65536, 0, 0, 2, (INT)CHANNEL_ID);
		Tracks.push_back({44100, 2, SND_DECODER_PCM, SndWritePcm16(SndSineFrames(440, 44100, FRAMES, 2, 9000)), 16});
		Tracks.push_back({22050, 1, SND_DECODER_PCM, SndWritePcm16(SndSineFrames(300, 22050, FRAMES / 2, 1, 9000)), 0});
		Tracks.push_back({44100, 1, SND_DECODER_ADPCM, SndWriteBlockAdpcm(SndSineFrames(1000, 44100, FRAMES, 1, 9000), 1, 1024, 4).Bytes,
			SND_ADPCM_LEADING_BYTES + SND_ADPCM_HEADER_SIZE});
	}
	void TearDown() override
	{
		SND_fn_vFreeProjectSettings();
		FSndOutputTest::TearDown();
	}

	SndResource MultiTrack(INT Count)
	{
		FSndMultiTrackLayout L;
		const DWORD Chunks = 40;
		L.ChunkSize = 12 + 4 * (DWORD)Tracks.size() + 16;
		for (const FTrack& T : Tracks)
		{
			const DWORD PerChunk = (DWORD)((T.Stream.size() - T.InitialBytes + Chunks - 1) / Chunks);
			L.Tracks.push_back({T.Stream, T.InitialBytes, PerChunk});
			L.ChunkSize += PerChunk;
		}
		const std::vector<BYTE> Stream = SndWriteMultiTrack(L);
		void* Data = Hold(Stream);
		SndResource R = {};
		R.Id = 0x60002;
		R.Type = SND_RESOURCE_MULTITRACK;
		R.Loaded = 1;
		R.Length = (SndFixed)CHANNEL_ID;
		R.MultiTrack.Channel = (INT)CHANNEL_ID;
		R.MultiTrack.TrackCount = Count;
		R.MultiTrack.Channels = 2;
		for (size_t t = 0; t < Tracks.size(); t++)
			R.MultiTrack.Tracks[t] = {Tracks[t].Rate, 16, Tracks[t].Channels, Tracks[t].Coding, 0, 0};
		R.MultiTrack.Location.Words[1] = PlatformAddr32(Data);
		R.MultiTrack.Location.Words[16] = 4096;
		R.MultiTrack.Location.Words[17] = (DWORD)Stream.size();
		return R;
	}
};

TEST_F(FSndManagerMultiTrack, PlaysTheSumOfItsTracksAndFadesATrackOnItsOwn)
{
	ASSERT_EQ(SND_fn_bToolsInit(nullptr), 1);
	ASSERT_TRUE(PlatformAudioWaitForOutput());
	SndResource R = MultiTrack(3);
	const Snd3DParams Full = Params2D(0);
	const INT FadeAt = 2;
	const SndFixed Half = 0x8000;

	// The same source pulled on its own, the fade given before block 2.
	std::vector<std::vector<SWORD>> Reference;
	{
		SndResource Copy = MultiTrack(3);
		CResourceSource* Source = nullptr;
		ASSERT_EQ(CreateResourceSource(&Source, Copy.MultiTrack.Location, {SND_KIND_PCM, 16, 2, 44100}, &Copy, Full), 0);
		for (INT b = 0; b < 24; b++)
		{
			if (b == FadeAt * SND_BLOCKS_PER_UPDATE)
				Source->SetTrackParam(-96 * 65536, Half, 1, 1, (INT)CHANNEL_ID);
			std::vector<SWORD> Block((size_t)SND_BLOCK_FRAMES * 2, 0);
			SndRequest Request = {SND_BLOCK_FRAMES, Block.data()};
			INT Frames = 0;
			const INT Code = Source->GetOutput()->GetData(Request, &Frames, nullptr);
			std::fill(Block.begin() + (Code == C_OK || Code == C_END_OF_STREAM ? Frames * 2 : 0), Block.end(), (SWORD)0);
			Reference.push_back(Block);
		}
		DestroyResourceSource(&Source);
	}

	ASSERT_NE(SND_fn_lToolsPlay(&R, &Full, 0, 0), -1);
	std::vector<bool> Updates;
	for (int i = 0; i < 20; i++)
		Updates.push_back(i % 4 == 0);
	const std::vector<int> Schedule = RingSchedule(Updates);
	std::vector<int16_t> Expected;
	for (int Heard : Schedule)
	{
		const std::vector<SWORD> Silence((size_t)SND_BLOCK_FRAMES * 2, 0);
		const std::vector<SWORD>& Block = Heard >= 0 ? Reference[(size_t)Heard] : Silence;
		Expected.insert(Expected.end(), Block.begin(), Block.end());
	}
	INT Update = 0;
	for (size_t i = 0; i < Updates.size(); i++)
	{
		if (Updates[i])
		{
			if (Update++ == FadeAt)
				SND_fn_vToolsFadeTrack(-96 * 65536, Half, 1, 1, (INT)CHANNEL_ID);
			SND_fn_vToolsUpdate();
		}
		Pump(nullptr);
	}
	SND_fn_vToolsShutdown();
	const std::vector<int16_t> Wav = WavSamples();
	ASSERT_EQ(Wav.size(), Expected.size());
	size_t Mismatch = 0;
	while (Mismatch < Wav.size() && Wav[Mismatch] == Expected[Mismatch])
		Mismatch++;
	EXPECT_EQ(Mismatch, Wav.size()) << "first difference in block " << Mismatch / (SND_BLOCK_FRAMES * 2);
	bool Sound = false;
	for (int16_t S : Wav)
		Sound = Sound || S != 0;
	EXPECT_TRUE(Sound);
}

TEST_F(FSndManagerMultiTrack, OneOrNineTracksCannotPlay)
{
	ASSERT_EQ(SND_fn_bToolsInit(nullptr), 1);
	const Snd3DParams Full = Params2D(0);
	for (INT Count : {1, 9})
	{
		SndResource R = MultiTrack(3);
		R.MultiTrack.TrackCount = Count;
		EXPECT_EQ(SND_fn_lToolsPlay(&R, &Full, 0, 0), -1) << Count;
	}
	SND_fn_vToolsShutdown();
}
