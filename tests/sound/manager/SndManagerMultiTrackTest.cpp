#include "../renderer/SndOutputFixture.h"
#include "core/files/DevicePaths.h"
#include "platform/FileDevices.h"
#include "devkit/sound/SndMultiTrackWriter.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/data/SndAdpcm.h"
#include "sound/tumsa/data/SndDataPath.h"
#include "sound/tumsa/data/SndFile.h"
#include "sound/tumsa/data/SndStrmFile.h"
#include "sound/tumsa/manager/SndToolBridge.h"
#include "sound/tumsa/tools/SndMixer.h"
#include "sound/tumsa/voices/SndResourceSource.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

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

	// Forty chunks; with TrackZeroLeads the other tracks' pieces cover an
	// eighth more time than track 0's, so track 0 is always the first to
	// need the next chunk.
	std::vector<BYTE> MultiTrackStream(bool TrackZeroLeads = false)
	{
		FSndMultiTrackLayout L;
		const DWORD Chunks = 40;
		L.ChunkSize = 12 + 4 * (DWORD)Tracks.size() + 16;
		for (const FTrack& T : Tracks)
		{
			const DWORD Bytes = (DWORD)(T.Stream.size() - T.InitialBytes);
			const DWORD Over = TrackZeroLeads && L.Tracks.size() > 0 ? Chunks * 7 / 8 : Chunks;
			const DWORD PerChunk = (Bytes + Over - 1) / Over;
			L.Tracks.push_back({T.Stream, T.InitialBytes, PerChunk});
			L.ChunkSize += PerChunk;
		}
		return SndWriteMultiTrack(L);
	}

	SndResource MultiTrack(INT Count)
	{
		const std::vector<BYTE> Stream = MultiTrackStream();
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

namespace
{
	// The manager's test over fresh device folders, reading from the host
	// ("host0:") as the development build does, one stream allowed.
	class FSndManagerMultiTrackStreamed : public FSndManagerMultiTrack
	{
	protected:
		std::string Root;

		void SetUp() override
		{
			FSndManagerMultiTrack::SetUp();
			char Template[] = "/tmp/qor_sndmtk_XXXXXX";
			ASSERT_NE(mkdtemp(Template), nullptr);
			Root = Template;
			for (const char* D : {"/host", "/disc", "/ms"})
				std::filesystem::create_directory(Root + D);
			PlatformIoReset();
			PlatformSetDeviceFolder(FILE_DEVICE_HOST0, (Root + "/host").c_str());
			PlatformSetDeviceFolder(FILE_DEVICE_DISC0, (Root + "/disc").c_str());
			PlatformSetDeviceFolder(FILE_DEVICE_MS0, (Root + "/ms").c_str());
			ResetDevicePaths();
			SetDataRoot(DATA_ROOT_Host);
			SndResetFileLayer();
			SND_fn_vClearDataDirectories();
			SND_fn_vSetMaxStreams(1);
			SndStreamStart(1, 2.0f);
		}
		void TearDown() override
		{
			SND_fn_vToolsShutdown();
			SndStreamStop();
			SND_fn_vClearDataDirectories();
			// The stream limit outlives the project's settings.
			SND_fn_vSetMaxStreams(0);
			ResetDevicePaths();
			SndResetFileLayer();
			PlatformIoReset();
			std::filesystem::remove_all(Root);
			FSndManagerMultiTrack::TearDown();
		}
	};
}

// The three tracks streamed from "host0:" and played by the tool manager
// sum in the output: the 22,050 Hz track by the half-step kernel, track 2
// at the channel table's -6 dB, the others at 0 dB on both sides. While
// the file is not ready the renderer's block is silent and the stream
// waits; those blocks are left out, the rest is the sum in order. The
// tracks are mixed in turn, so a block in which a later track meets the
// wait holds only the tracks before it (and the next one the rest): the
// layout lets track 0 meet every wait, and every track waits with it.
TEST_F(FSndManagerMultiTrackStreamed, PlaysTheSumOfItsTracksFromTheHost)
{
	const std::vector<BYTE> Stream = MultiTrackStream(true);
	ASSERT_FALSE(Stream.empty());
	std::ofstream(Root + "/host/music.mtk", std::ios::binary).write((const char*)Stream.data(), (std::streamsize)Stream.size());
	ASSERT_EQ(SND_fn_bToolsInit(nullptr), 1);
	ASSERT_TRUE(PlatformAudioWaitForOutput());

	SndResource R = {};
	R.Id = 0x60004;
	R.Type = SND_RESOURCE_MULTITRACK;
	R.Loaded = 1;
	R.Length = (SndFixed)CHANNEL_ID;
	R.MultiTrack.Channel = (INT)CHANNEL_ID;
	R.MultiTrack.TrackCount = 3;
	R.MultiTrack.Channels = 2;
	R.MultiTrack.Streamed = 1;
	for (size_t t = 0; t < Tracks.size(); t++)
		R.MultiTrack.Tracks[t] = {Tracks[t].Rate, 16, Tracks[t].Channels, Tracks[t].Coding, 0, 0};
	R.MultiTrack.Location.Words[0] = 1;
	strcpy((char*)&R.MultiTrack.Location.Words[1], "music.mtk");
	R.MultiTrack.Location.Words[16] = 4096;

	// What the tracks hold, as their decoders give it.
	const std::vector<SWORD> Stereo = SndSineFrames(440, 44100, FRAMES, 2, 9000);
	const std::vector<SWORD> Low = SndSineFrames(300, 22050, FRAMES / 2, 1, 9000);
	const std::vector<SWORD> Coded = SndWriteBlockAdpcm(SndSineFrames(1000, 44100, FRAMES, 1, 9000), 1, 1024, 4).Reconstruction;
	const INT Gain = SND_fn_xDbToLinear16(-6 * 65536) >> 2;
	const INT Compared = FRAMES - SND_BLOCK_FRAMES;
	std::vector<INT> Sum;
	for (INT f = 0; f < Compared; f++)
	{
		const size_t K = (size_t)f / 2;
		const INT Half = f % 2 == 0 ? Low[K] : Low[K] + ((Low[K + 1] - Low[K]) >> 1);
		const INT Quiet = (Coded[(size_t)f] * Gain) >> 14;
		for (INT c = 0; c < 2; c++)
			Sum.push_back(Stereo[(size_t)f * 2 + c] + Half + Quiet);
	}

	const Snd3DParams Full = Params2D(0);
	ASSERT_NE(SND_fn_lToolsPlay(&R, &Full, 0, 0), -1);
	const INT Pumps = 60;
	for (INT i = 0; i < Pumps; i++)
	{
		SND_fn_vToolsUpdate();
		Pump(nullptr);
	}
	SND_fn_vToolsShutdown();
	const std::vector<int16_t> Wav = WavSamples();
	ASSERT_EQ(Wav.size(), (size_t)Pumps * SND_BLOCK_FRAMES * 2);
	std::vector<int16_t> Heard;
	INT Waits = 0;
	for (size_t b = 0; b < Wav.size(); b += (size_t)SND_BLOCK_FRAMES * 2)
	{
		const auto Begin = Wav.begin() + (std::ptrdiff_t)b, End = Begin + SND_BLOCK_FRAMES * 2;
		if (std::all_of(Begin, End, [](int16_t S) { return S == 0; }))
			Waits += !Heard.empty() && Heard.size() < Sum.size() ? 1 : 0;
		else
			Heard.insert(Heard.end(), Begin, End);
	}
	EXPECT_GT(Waits, 0); // silent blocks within the music, not only before and after it
	ASSERT_GE(Heard.size(), Sum.size());
	size_t Mismatch = 0;
	while (Mismatch < Sum.size() && std::abs(Heard[Mismatch] - Sum[Mismatch]) <= 2)
		Mismatch++;
	EXPECT_EQ(Mismatch, Sum.size()) << "first difference at frame " << Mismatch / 2 << ": " << (Mismatch < Sum.size() ? Heard[Mismatch] : 0)
									<< " for " << (Mismatch < Sum.size() ? Sum[Mismatch] : 0);
}
