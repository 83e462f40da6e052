/*
 * Builds multitrack streams from short sine tracks, plays them through CreateResourceSource or
 * CLoopVoice, and compares the mixed frames with a reference. The reference is made by playing the
 * same tracks as separate samples and summing them, or by an earlier single pass of the stream.
 * The channel volumes live in a table in the project settings, found by channel id, which the
 * fixture sets up for each test and frees afterwards. Tests that need particular volumes write
 * that table before they create the source.
 */
#include "SndVoiceFixture.h"
#include "devkit/sound/SndMultiTrackWriter.h"
#include "devkit/sound/SndReportRecorder.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/data/SndAdpcm.h"
#include "sound/tumsa/voices/SndLoopVoice.h"
#include "sound/tumsa/voices/SndMultiTrackSource.h"
#include "sound/tumsa/voices/SndResourceSource.h"

#include <algorithm>

namespace
{
	constexpr DWORD MULTI_TRACK_CHANNEL_ID = 77;
	// Counted at 44,100 Hz. The 22,050 Hz track holds half as many, so all three last about 0.136
	// seconds.
	constexpr INT MULTI_TRACK_FRAMES = 6000;

	struct FMultiTrack
	{
		INT Rate, Channels, Coding;
		std::vector<BYTE> Stream;
		DWORD InitialBytes;
	};

	// Stereo PCM at 44,100 Hz, mono PCM at 22,050 Hz, mono block ADPCM at
	// 44,100 Hz, each a sine of its own.
	std::vector<FMultiTrack> ThreeTracks()
	{
		std::vector<FMultiTrack> T;
		T.push_back({44100, 2, SND_DECODER_PCM, SndWritePcm16(SndSineFrames(440, 44100, MULTI_TRACK_FRAMES, 2, 6000)), 16});
		T.push_back({22050, 1, SND_DECODER_PCM, SndWritePcm16(SndSineFrames(300, 22050, MULTI_TRACK_FRAMES / 2, 1, 6000)), 0});
		T.push_back({44100, 1, SND_DECODER_ADPCM, SndWriteBlockAdpcm(SndSineFrames(1000, 44100, MULTI_TRACK_FRAMES, 1, 6000), 1, 512, 4).Bytes,
			SND_ADPCM_LEADING_BYTES + SND_ADPCM_HEADER_SIZE});
		return T;
	}

	// The tracks as one MultiTrack stream: every track in the same number
	// of chunks, so they stay in step.
	std::vector<BYTE> MultiTrackOf(const std::vector<FMultiTrack>& Tracks, DWORD Chunks = 24)
	{
		FSndMultiTrackLayout L;
		// Starts with 12 bytes and 4 more for each track, 24 for three tracks; the tracks' shares
		// are added below.
		L.ChunkSize = 12 + 4 * (DWORD)Tracks.size();
		for (const FMultiTrack& T : Tracks)
		{
			// Rounded up so that the given number of chunks holds the whole track. The stereo
			// track has 24000 bytes, 16 of them initial: 23984 over 24 chunks is 999.3, so each
			// takes 1000.
			const DWORD PerChunk = (DWORD)((T.Stream.size() - T.InitialBytes + Chunks - 1) / Chunks);
			L.Tracks.push_back({T.Stream, T.InitialBytes, PerChunk});
			L.ChunkSize += PerChunk;
		}
		// Rounds up to a multiple of 16: 1274 becomes 1280.
		L.ChunkSize = (L.ChunkSize + 15) & ~15u;
		return SndWriteMultiTrack(L);
	}
}

class FSndMultiTrackTest : public FSndVoiceTest
{
protected:
	void SetUp() override
	{
		FSndVoiceTest::SetUp();
		SND_fn_vInitProjectSettings();
		// Zeroed first, so the name copied without its terminator is still ended by a zero.
		BYTE Channel[SND_CHANNEL_RECORD_SIZE] = {};
		memcpy(Channel, "Music", 5);
		memcpy(Channel + SND_CHANNEL_NAME_SIZE, &MULTI_TRACK_CHANNEL_ID, 4);
		SND_fn_vSetMultiTrackChannels({Channel, 1});
	}
	void TearDown() override
	{
		// The settings go before the base fixture is torn down, the reverse of SetUp.
		SND_fn_vFreeProjectSettings();
		FSndVoiceTest::TearDown();
	}

	void SetChannelVolumes(std::vector<SndFixed> Volumes)
	{
		SndTrackTable* Table = FindMultiTrackChannel(MULTI_TRACK_CHANNEL_ID);
		// A failed assertion leaves only this helper; the calling test carries on.
		ASSERT_NE(Table, nullptr);
		// The old array is released and the new one allocated with the matching SndMalloc, so a
		// later call can free it in the same way. Count must change with it.
		SndFree(Table->Entries);
		Table->Entries = (SndFixed*)SndMalloc(Volumes.size() * sizeof(SndFixed));
		memcpy(Table->Entries, Volumes.data(), Volumes.size() * sizeof(SndFixed));
		Table->Count = (INT)Volumes.size();
	}

	SndResource MultiTrack(const std::vector<FMultiTrack>& Tracks, const std::vector<BYTE>& Stream)
	{
		void* Data = SndMalloc(Stream.size());
		// Blocks keeps the full pointer, because the resource itself stores only a 32-bit address.
		Blocks.push_back(Data);
		memcpy(Data, Stream.data(), Stream.size());
		SndResource R = {};
		R.Id = 0x60001;
		R.Type = SND_RESOURCE_MULTITRACK;
		R.Loaded = 1;
		R.Length = (SndFixed)MULTI_TRACK_CHANNEL_ID;
		SndMultiTrackResource& M = R.MultiTrack;
		M.Channel = (INT)MULTI_TRACK_CHANNEL_ID;
		M.TrackCount = (INT)Tracks.size();
		// Bounded by the size of M.Tracks as well, so a longer list cannot write past it;
		// TrackCount still gets the full number.
		for (size_t t = 0; t < Tracks.size() && t < SND_MULTITRACK_MAX_TRACKS; t++)
		{
			M.Tracks[t] = {Tracks[t].Rate, 16, Tracks[t].Channels, Tracks[t].Coding, 0, 0};
			// The widest track sets the channel count: 2 for the three tracks above.
			M.Channels = std::max(M.Channels, Tracks[t].Channels);
		}
		M.Location.Words[1] = PlatformAddr32(Data);
		M.Location.Words[16] = 4096;
		M.Location.Words[17] = (DWORD)Stream.size();
		return R;
	}

	// What each track gives on its own as a sample, faded to its channel
	// volume, summed with saturation.
	std::vector<SWORD> ExpectedSum(const std::vector<FMultiTrack>& Tracks, const std::vector<SndFixed>& Volumes, INT Limit)
	{
		// Summed as INT and clamped once at the end, since clamping after each track gives another
		// result: 30000 + 10000 - 20000 is 20000, but 12767 if the first sum is clamped.
		std::vector<INT> Sum;
		for (size_t t = 0; t < Tracks.size(); t++)
		{
			SndResource S = Sample(0x10000 + (DWORD)t, Tracks[t].Stream, Tracks[t].Rate, Tracks[t].Channels, Tracks[t].Coding);
			CResourceSource* Source = nullptr;
			EXPECT_EQ(CreateResourceSource(&Source, S.Sample.Location, OUTPUT, &S, Params2D(0, 64)), 0);
			// The sample's own fader takes the place of the channel volume; a track without an
			// entry plays at 0 dB.
			Source->SetFadeVolume(t < Volumes.size() ? Volumes[t] : 0);
			const std::vector<SWORD> Out = Pull(Source->GetOutput(), Limit);
			DestroyResourceSource(&Source);
			// Tracks may end at different lengths, so a shorter one counts as silence from there
			// on.
			if (Sum.size() < Out.size())
				Sum.resize(Out.size(), 0);
			for (size_t i = 0; i < Out.size(); i++)
				Sum[i] += Out[i];
		}
		std::vector<SWORD> Result;
		for (INT V : Sum)
			Result.push_back((SWORD)std::clamp(V, -32768, 32767));
		return Result;
	}
};

TEST_F(FSndMultiTrackTest, TracksSumAtTheirChannelVolumes)
{
	const std::vector<FMultiTrack> Tracks = ThreeTracks();
	const std::vector<SndFixed> Volumes = {0, -6 * 65536, -12 * 65536};
	SetChannelVolumes(Volumes);
	SndResource R = MultiTrack(Tracks, MultiTrackOf(Tracks));
	CResourceSource* Source = nullptr;
	ASSERT_EQ(CreateResourceSource(&Source, R.MultiTrack.Location, OUTPUT, &R, Params2D(0, 64)), 0);
	CMultiTrackSource* Multi = static_cast<CMultiTrackSource*>(Source);
	EXPECT_EQ(Multi->GetMixRate(), 44100);
	std::vector<INT> Codes;
	const std::vector<SWORD> Got = Pull(Source->GetOutput(), MULTI_TRACK_FRAMES + 1000, 256, &Codes);
	const std::vector<SWORD> Expected = ExpectedSum(Tracks, Volumes, MULTI_TRACK_FRAMES + 1000);
	// The mix already runs at 44,100 Hz, so the resampler behind it has nothing to convert; track
	// 1, at half that rate, is doubled by the one in its own chain.
	EXPECT_EQ(Multi->GetResampler()->LastKernel(), SND_KERNEL_NONE);
	EXPECT_EQ(Multi->GetTrackChain(1)->Resampler->LastKernel(), SND_KERNEL_HALF_STEP);
	// Allows for up to 512 frames, two blocks, fewer than were written.
	ASSERT_GE(Got.size(), (size_t)(MULTI_TRACK_FRAMES - 512) * 2);
	// Compares only the part both have, and looks for the first difference so that one message
	// names its frame.
	const size_t N = std::min(Got.size(), Expected.size());
	size_t Mismatch = 0;
	while (Mismatch < N && Got[Mismatch] == Expected[Mismatch])
		Mismatch++;
	EXPECT_EQ(Mismatch, N) << "first difference at frame " << Mismatch / 2;
	EXPECT_EQ(Codes.back(), C_END_OF_STREAM);
	DestroyResourceSource(&Source);
}

TEST_F(FSndMultiTrackTest, TrackVolumesOfItsOwnChannelsAndThePositionOfTrackZero)
{
	const std::vector<FMultiTrack> Tracks = ThreeTracks();
	SetChannelVolumes({0, 0, 0});
	SndResource R = MultiTrack(Tracks, MultiTrackOf(Tracks));
	CResourceSource* Source = nullptr;
	ASSERT_EQ(CreateResourceSource(&Source, R.MultiTrack.Location, OUTPUT, &R, Params2D(0, 64)), 0);
	// Ignored: another channel table, a track out of range.
	Source->SetTrackVolume(-96 * 65536, 0, 0, 1, (INT)MULTI_TRACK_CHANNEL_ID + 1);
	// Valid tracks are 0 to 2; 3 and -1 lie just outside on either side.
	Source->SetTrackVolume(-96 * 65536, 0, 0, 3, (INT)MULTI_TRACK_CHANNEL_ID);
	Source->SetTrackParam(-96 * 65536, 0, 0, -1, (INT)MULTI_TRACK_CHANNEL_ID);
	// Tracks 0 and 2 gone at once: what is left is track 1 alone.
	Source->SetTrackVolume(-96 * 65536, 0, 0, 0, (INT)MULTI_TRACK_CHANNEL_ID);
	Source->SetTrackParam(-96 * 65536, 0, 0, 2, (INT)MULTI_TRACK_CHANNEL_ID);
	const std::vector<SWORD> Got = Pull(Source->GetOutput(), 2048);
	const SndFixed Position = Source->GetPos();
	const std::vector<SWORD> Alone = ExpectedSum({Tracks[1]}, {0}, 2048);
	ASSERT_GE(Got.size(), 4096u);
	// Leaves out the first 256 stereo frames, where the muted tracks may still be heard.
	EXPECT_TRUE(std::equal(Got.begin() + 512, Got.begin() + 4096, Alone.begin() + 512));
	// Track 0 is silent but still gives the position. The tolerance of 64 is about a millisecond
	// in 16.16 seconds.
	EXPECT_NEAR(Position, SND_fn_xDivFloat(2048, 44100), 64);
	DestroyResourceSource(&Source);
}

TEST_F(FSndMultiTrackTest, OnlyTwoToEightTracksPlay)
{
	std::vector<FMultiTrack> Tracks = ThreeTracks();
	// Just below and just above the accepted range.
	for (INT Count : {1, 9})
	{
		std::vector<FMultiTrack> Some;
		for (INT t = 0; t < Count; t++)
			Some.push_back(Tracks[(size_t)t % 2]);
		SndResource R = MultiTrack(Tracks, MultiTrackOf(Tracks));
		// The stream stays that of three tracks; the changed count alone must make creation fail
		// and leave the pointer null.
		R.MultiTrack.TrackCount = Count;
		CResourceSource* Source = nullptr;
		EXPECT_EQ(CreateResourceSource(&Source, R.MultiTrack.Location, OUTPUT, &R, Params2D(0, 64)), -1) << Count;
		EXPECT_EQ(Source, nullptr);
	}
}

TEST_F(FSndMultiTrackTest, PitchAboveOneIsReportedAndClamped)
{
	const std::vector<FMultiTrack> Tracks = ThreeTracks();
	SndResource R = MultiTrack(Tracks, MultiTrackOf(Tracks));
	CSndReportRecorder Reports;
	Snd3DParams P = Params2D(0, 64);
	P.Pitch = 2 * 65536;
	CResourceSource* Source = nullptr;
	ASSERT_EQ(CreateResourceSource(&Source, R.MultiTrack.Location, OUTPUT, &R, P), 0);
	// Creation has already reported once, and setting the same pitch of 2.0 again brings the
	// second report.
	Source->SetParams(P);
	EXPECT_EQ(Reports.Count(29,
				  "Pitch factor cannot be greater than 1.0 for MultiTrack resources.\nPitch ratio will be clamp to 1.0)"),
		2);
	SndFixed Left = 0, Right = 0;
	Source->GetGains(&Left, &Right);
	// 65536 is 1.0: volume 0 and pan 64 leave both sides at full gain.
	EXPECT_EQ(Left, 65536);
	EXPECT_EQ(Right, 65536);
	DestroyResourceSource(&Source);
}

// A fade of track 1's own fader follows the fader's curve block by block,
// as the same fade on the track played alone as a sample does.
TEST_F(FSndMultiTrackTest, TrackFadeFollowsTheFadeCurve)
{
	const std::vector<FMultiTrack> Tracks = ThreeTracks();
	// Mutes tracks 0 and 2 through the channel table, leaving only the faded track to compare.
	SetChannelVolumes({-96 * 65536, 0, -96 * 65536});
	SndResource R = MultiTrack(Tracks, MultiTrackOf(Tracks));
	CResourceSource* Source = nullptr;
	ASSERT_EQ(CreateResourceSource(&Source, R.MultiTrack.Location, OUTPUT, &R, Params2D(0, 64)), 0);
	Source->SetTrackParam(-96 * 65536, 0x8000, 1, 1, (INT)MULTI_TRACK_CHANNEL_ID);
	const std::vector<SWORD> Got = Pull(Source->GetOutput(), 4096);
	DestroyResourceSource(&Source);

	SndResource S = Sample(0x10001, Tracks[1].Stream, Tracks[1].Rate, Tracks[1].Channels, Tracks[1].Coding);
	ASSERT_EQ(CreateResourceSource(&Source, S.Sample.Location, OUTPUT, &S, Params2D(0, 64)), 0);
	// Takes the same target, 0x8000 and 1 as the track fade above, in a different argument order.
	Source->StartFade(0x8000, 1, -96 * 65536, nullptr, nullptr);
	const std::vector<SWORD> Alone = Pull(Source->GetOutput(), 4096);
	DestroyResourceSource(&Source);

	ASSERT_GE(Got.size(), 8192u);
	ASSERT_GE(Alone.size(), 8192u);
	// Whole blocks after the first, where the muted tracks' last traces
	// have gone.
	EXPECT_TRUE(std::equal(Got.begin() + 512, Got.begin() + 8192, Alone.begin() + 512));
	// The comparison above would also pass if neither run faded, so the peak of frames 256 to 511
	// must be over four times that of frames 3840 to 4095.
	INT Early = 0, Late = 0;
	for (size_t i = 512; i < 1024; i++)
		Early = std::max(Early, std::abs((INT)Got[i]));
	for (size_t i = 7680; i < 8192; i++)
		Late = std::max(Late, std::abs((INT)Got[i]));
	EXPECT_GT(Early, 4 * Late);
}

// A looping MultiTrack switches to itself at its end: the source is
// rebuilt over the same stream and plays it again. (Tracks at the mix rate:
// a resampled track's resampler keeps its phase across the loop, as a
// sample's loop does.)
TEST_F(FSndMultiTrackTest, LoopingMultiTrackPlaysAgain)
{
	std::vector<FMultiTrack> Tracks = ThreeTracks();
	// Removes the 22,050 Hz track, the only one that needs resampling.
	Tracks.erase(Tracks.begin() + 1);
	SndResource R = MultiTrack(Tracks, MultiTrackOf(Tracks));
	CResourceSource* Fresh = nullptr;
	ASSERT_EQ(CreateResourceSource(&Fresh, R.MultiTrack.Location, OUTPUT, &R, Params2D(0, 64)), 0);
	// Asks for twice the length so that the source runs to its end; the size of Once is then the
	// true length of one pass.
	const std::vector<SWORD> Once = Pull(Fresh->GetOutput(), MULTI_TRACK_FRAMES * 2);
	DestroyResourceSource(&Fresh);

	R.MultiTrack.Loop = 1;
	CLoopVoice* Voice = nullptr;
	ASSERT_EQ(CLoopVoice::Create(&Voice, OUTPUT, &R, Params2D(0, 64)), 0);
	// The size counts values and the argument counts frames. With two values to a frame, this asks
	// for exactly two passes.
	const std::vector<SWORD> Looped = Pull(Voice->GetOutput(), (INT)Once.size());
	ASSERT_GE(Looped.size(), Once.size() * 2);
	EXPECT_TRUE(std::equal(Once.begin(), Once.end(), Looped.begin()));
	// The second pass must start right where the first ends, with no gap between them.
	EXPECT_TRUE(std::equal(Once.begin(), Once.end(), Looped.begin() + (long)Once.size()));
	CLoopVoice::Destroy(&Voice);
}
