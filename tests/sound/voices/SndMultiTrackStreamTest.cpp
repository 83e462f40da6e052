#include "devkit/sound/SndDataWriter.h"
#include "devkit/sound/SndMultiTrackWriter.h"
#include "platform/MemoryMap.h"
#include "sound/tumsa/data/SndAdpcm.h"
#include "sound/tumsa/data/SndDecoder.h"
#include "sound/tumsa/voices/SndResource.h"
#include "sound/tumsa/voices/SndResourceSource.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"
#include "tests/sound/data/SndDataFixture.h"

#include <cstring>
#include <vector>

namespace
{
	constexpr SndFormat OUTPUT = {SND_KIND_PCM, 16, 2, 44100};

	SndResource MultiTrackResource(const SndDataLocation& Location)
	{
		SndResource R = {};
		R.Id = 0x60003;
		R.Type = SND_RESOURCE_MULTITRACK;
		R.Loaded = 1;
		R.MultiTrack.TrackCount = 3;
		R.MultiTrack.Channels = 2;
		R.MultiTrack.Streamed = Location.Streamed() ? 1 : 0;
		R.MultiTrack.Tracks[0] = {44100, 16, 2, SND_DECODER_PCM, 0, 0};
		R.MultiTrack.Tracks[1] = {22050, 16, 1, SND_DECODER_PCM, 0, 0};
		R.MultiTrack.Tracks[2] = {44100, 16, 1, SND_DECODER_ADPCM, 0, 0};
		R.MultiTrack.Location = Location;
		return R;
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
	SndResource Streamed = MultiTrackResource(OnDisc);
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
	SndResource Held = MultiTrackResource(InMemory);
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
