#include "devkit/sound/SndDataWriter.h"
#include "devkit/sound/SndMultiTrackWriter.h"
#include "platform/MemoryMap.h"
#include "sound/tumsa/data/SndAdpcm.h"
#include "sound/tumsa/data/SndDecoder.h"
#include "sound/tumsa/base/SndLock.h"
#include "sound/tumsa/manager/SndManager.h"
#include "sound/tumsa/voices/SndResource.h"
#include "sound/tumsa/voices/SndResourceSource.h"
#include "sound/tumsa/voices/SndTransitionVoice.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"
#include "tests/sound/TonePeak.h"
#include "tests/sound/data/SndDataFixture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
	constexpr SndFormat OUTPUT = {SND_KIND_PCM, 16, 2, 44100};

	// A loaded MultiTrack record of the tracks, read from Location.
	SndResource MultiTrackResource(DWORD Id, const SndDataLocation& Location, std::initializer_list<SndTrackRecord> Tracks)
	{
		SndResource R = {};
		R.Id = Id;
		R.Type = SND_RESOURCE_MULTITRACK;
		R.Loaded = 1;
		R.MultiTrack.Streamed = Location.Streamed() ? 1 : 0;
		for (const SndTrackRecord& T : Tracks)
		{
			R.MultiTrack.Tracks[R.MultiTrack.TrackCount++] = T;
			R.MultiTrack.Channels = std::max(R.MultiTrack.Channels, T.Channels);
		}
		R.MultiTrack.Location = Location;
		return R;
	}

	SndResource ThreeTrackResource(const SndDataLocation& Location)
	{
		return MultiTrackResource(0x60003, Location,
			{{44100, 16, 2, SND_DECODER_PCM, 0, 0}, {22050, 16, 1, SND_DECODER_PCM, 0, 0}, {44100, 16, 1, SND_DECODER_ADPCM, 0, 0}});
	}

	// Blocks of 1,024 frames until the end. While the file is not ready
	// the mixer's block is silent; it is left out, and the file layer moves
	// on before the next.
	std::vector<SWORD> PullAll(TTool* Output, INT* Waits)
	{
		*Waits = 0;
		std::vector<SWORD> Out, Block(2048);
		for (INT Round = 0; Round < 20000; Round++)
		{
			SndRequest Request = {1024, Block.data()};
			INT Frames = 0;
			const INT Answer = Output->GetData(Request, &Frames, nullptr);
			if (Answer == C_DATA_NOT_READY || Answer == C_SILENT)
			{
				(*Waits)++;
				SndFilePollAsync();
				continue;
			}
			Out.insert(Out.end(), Block.begin(), Block.begin() + Frames * 2);
			if (Answer != C_OK && Answer != C_STREAM_SWITCHED)
				break;
		}
		return Out;
	}
}

using FSndMultiTrackStream = FSndDataTest;

// The three-track MultiTrack streamed from "host0:" plays as it does from
// memory, less the silent blocks while the file is not ready: every track
// waits with the one that met it.
TEST_F(FSndMultiTrackStream, StreamedFromTheHostAsFromMemory)
{
	FSndMultiTrackLayout L;
	const INT Frames = 20000;
	L.Tracks.push_back({SndWritePcm16(SndSineFrames(440, 44100, Frames, 2, 9000)), 16, 0});
	L.Tracks.push_back({SndWritePcm16(SndSineFrames(300, 22050, Frames / 2, 1, 9000)), 0, 0});
	L.Tracks.push_back({SndWriteBlockAdpcm(SndSineFrames(1000, 44100, Frames, 1, 9000), 1, 1024, 4).Bytes,
		SND_ADPCM_LEADING_BYTES + SND_ADPCM_HEADER_SIZE, 0});
	L.ChunkSize = 12 + 12 + 16;
	for (FSndMultiTrackTrack& T : L.Tracks)
	{
		T.BytesPerChunk = (DWORD)((T.Stream.size() - T.InitialBytes + 59) / 60);
		L.ChunkSize += T.BytesPerChunk;
	}
	const std::vector<BYTE> Stream = SndWriteMultiTrack(L);
	Put("music.mtk", Stream);

	SndDataLocation OnDisc = {};
	OnDisc.Words[0] = 1;
	strcpy((char*)&OnDisc.Words[1], "music.mtk");
	OnDisc.Words[16] = 4096;
	SndResource Streamed = ThreeTrackResource(OnDisc);
	CResourceSource* Source = nullptr;
	ASSERT_EQ(CreateResourceSource(&Source, OnDisc, OUTPUT, &Streamed, SndDefault2DParams()), 0);
	INT DiscWaits = 0, MemoryWaits = 0;
	const std::vector<SWORD> FromDisc = PullAll(Source->GetOutput(), &DiscWaits);
	DestroyResourceSource(&Source);

	void* Data = SndMalloc(Stream.size());
	memcpy(Data, Stream.data(), Stream.size());
	SndDataLocation InMemory = {};
	InMemory.Words[1] = PlatformAddr32(Data);
	InMemory.Words[16] = 4096;
	InMemory.Words[17] = (DWORD)Stream.size();
	SndResource Held = ThreeTrackResource(InMemory);
	ASSERT_EQ(CreateResourceSource(&Source, InMemory, OUTPUT, &Held, SndDefault2DParams()), 0);
	const std::vector<SWORD> FromMemory = PullAll(Source->GetOutput(), &MemoryWaits);
	DestroyResourceSource(&Source);
	SndFree(Data);

	ASSERT_GE(FromMemory.size(), (size_t)(Frames - 1024) * 2);
	EXPECT_EQ(SndActiveStreamCount(), 0);
	EXPECT_GT(DiscWaits, 0);
	EXPECT_EQ(MemoryWaits, 0);
	EXPECT_TRUE(FromDisc == FromMemory) << FromDisc.size() << " " << FromMemory.size();
	// The stream limit outlives the project's settings: no stream is left
	// allowed for the tests that follow in this process.
	SND_fn_vSetMaxStreams(0);
}

namespace
{
	std::vector<void*> GQueued;
	void QueueAdvance(void* User)
	{
		GQueued.push_back(User);
	}
}

// A theme's endless part as a transition voice plays it: a streamed
// MultiTrack, located as its loaded record holds it (its file by name, no
// length), queued again when it tells its near end: both plays are heard
// in full, the second straight after the first. With the engine's block
// size the ring holds the whole file, which is read at once; with a small
// block the file is longer than the ring, as a long piece is, and the near
// end (its last bytes read from disc) comes while the track router reads
// chunks.
TEST_F(FSndMultiTrackStream, ATransitionVoicePlaysTheStreamedPartAgainAfterItself)
{
	// The sample's music is made so: block ADPCM and IMA-ADPCM at half
	// the rate, in 20 chunks.
	FSndMultiTrackLayout L;
	const INT Frames = 100000;
	L.Tracks.push_back({SndWriteBlockAdpcm(SndSineFrames(441, 44100, Frames, 1, 9000), 1, 512, 4).Bytes,
		SND_ADPCM_LEADING_BYTES + SND_ADPCM_HEADER_SIZE, 0});
	L.Tracks.push_back({SndWriteImaAdpcm(SndSineFrames(300, 22050, Frames / 2, 1, 9000), 1).Bytes, TImaAdpcm::HEADER_SIZE, 0});
	L.ChunkSize = 12 + 8;
	for (FSndMultiTrackTrack& T : L.Tracks)
	{
		T.BytesPerChunk = (DWORD)((T.Stream.size() - T.InitialBytes + 19) / 20);
		L.ChunkSize += T.BytesPerChunk;
	}
	const std::vector<BYTE> Stream = SndWriteMultiTrack(L);
	Put("theme.mtk", Stream);
	g_hMutexTool.Create();
	CSndManager::SetAdvanceCallback(&QueueAdvance);
	for (const INT BlockSize : {SND_BLOCK_SIZE_DEFAULT, 2048})
	{
		SCOPED_TRACE(BlockSize);
		// The ring: a block and a half, but at least 16,000 bytes.
		ASSERT_TRUE(BlockSize == SND_BLOCK_SIZE_DEFAULT || Stream.size() > 4 * 16000);
		SndDataLocation OnDisc = {};
		OnDisc.Words[0] = 1;
		strcpy((char*)&OnDisc.Words[1], "theme.mtk");
		OnDisc.Words[16] = (DWORD)BlockSize;
		SndResource Part = MultiTrackResource(0x60004, OnDisc,
			{{44100, 16, 1, SND_DECODER_ADPCM, 0, Frames}, {22050, 16, 1, SND_DECODER_IMA_ADPCM, 0, Frames / 2}});

		GQueued.clear();
		CTransitionVoice* Voice = nullptr;
		ASSERT_EQ(CTransitionVoice::Create(&Voice, OUTPUT, &Part, nullptr, SndDefault2DParams()), 0);
		static char Theme[] = "theme";
		CTransitionVoice::SetUserData(Voice, Theme);
		std::vector<SWORD> Out, Block(2048);
		INT Queued = 0;
		for (INT Round = 0; Round < 100000 && !Voice->IsFinished(); Round++)
		{
			SndRequest Request = {512, Block.data()};
			INT Got = 0;
			const INT Answer = Voice->GetOutput()->GetData(Request, &Got, nullptr);
			if (Answer == C_DATA_NOT_READY || Answer == C_SILENT)
				SndFilePollAsync();
			else
				Out.insert(Out.end(), Block.begin(), Block.begin() + Got * 2);
			CSndManager::RunCallbacks();
			for (void* User : GQueued)
				if (User == Theme && Queued++ == 0)
				{
					EXPECT_EQ(CTransitionVoice::AddPart(Voice, &Part), 1);
				}
			GQueued.clear();
			if (Answer == C_FAILED || Answer == C_FINISHED)
				break;
		}
		CTransitionVoice::Destroy(&Voice);
		EXPECT_GE(Queued, 1) << "the near end came before the part's end";
		ASSERT_GE(Out.size() / 2, (size_t)(2 * Frames - 2048)) << "both plays";
		EXPECT_GT(ToneAmplitude(Out, 441.0, 2000, Frames - 4000), 3000.0);
		EXPECT_GT(ToneAmplitude(Out, 441.0, Frames + 2000, Frames - 4000), 3000.0) << "the second play";
		EXPECT_EQ(SndActiveStreamCount(), 0);
	}
	CSndManager::SetAdvanceCallback(nullptr);
	g_hMutexTool.Delete();
	SND_fn_vSetMaxStreams(0);
}
