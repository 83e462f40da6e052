#include "SndOutputFixture.h"
#include "platform/audio/SoundVoices.h"
#include "sound/tumsa/renderer/SndHwVoice.h"
#include "sound/tumsa/renderer/SndSampleDescription.h"
#include "sound/tumsa/tools/SndTool.h"

#include <cstdio>

namespace
{
	// An input whose block n (from 0) holds n + 1 in every sample; it
	// answers Answer with Frames frames.
	class TBlockCounter : public TTool
	{
	public:
		INT Served = 0;
		INT Answer = C_OK;
		INT Frames = SND_BLOCK_FRAMES;

		TBlockCounter() { OutputFormat = {SND_KIND_PCM, 16, 2, 44100}; }
		INT AttachInput(TTool*) override { return -1; }
		INT ReplaceInput(TTool*, INT) override { return 0; }
		INT DetachInput(INT) override { return 0; }
		INT IsInputFormatSupported(const SndFormat&) override { return 0; }
		INT GetData(SndRequest& Request, INT* OutFrames, TTool*) override
		{
			SWORD* Out = (SWORD*)Request.Data;
			for (INT i = 0; i < Request.Count * 2; i++)
				Out[i] = (SWORD)(Served + 1);
			Served++;
			*OutFrames = Frames;
			return Answer;
		}
	};

	struct FRendererOwner
	{
		TRenderer* Renderer = nullptr;
		~FRendererOwner() { TSasRenderer::Destroy(&Renderer); }
	};
}

using FSndSasRenderer = FSndOutputTest;

// A refused format undoes the construction: the thread joined, the
// channel and the voice library free again.
TEST_F(FSndSasRenderer, ARefusedFormatUndoesTheConstruction)
{
	FRendererOwner Owner;
	const SndFormat Coded = {SND_KIND_CODED, 16, 2, 44100};
	EXPECT_EQ(TSasRenderer::Create(&Owner.Renderer, Coded, nullptr), -1);
	EXPECT_EQ(Owner.Renderer, nullptr);
	EXPECT_FALSE(PlatformAudioReserved());
	EXPECT_FALSE(PlatformSasInitialised());

	const SndFormat Stereo = {SND_KIND_PCM, 16, 2, 44100};
	ASSERT_EQ(TSasRenderer::Create(&Owner.Renderer, Stereo, nullptr), 0);
	EXPECT_TRUE(PlatformAudioReserved());
	EXPECT_EQ(Owner.Renderer->GetLatencyTime(), 17);
	EXPECT_EQ(Owner.Renderer->GetLatency(), 3014);
	EXPECT_EQ(Owner.Renderer->GetOutputLatency(), 3014);
	EXPECT_EQ(Owner.Renderer->GetVoiceCount(), 32);
	const INT* Pools = nullptr;
	INT Count = 0;
	Owner.Renderer->GetVoicePools(&Pools, &Count);
	ASSERT_EQ(Count, 1);
	EXPECT_EQ(Pools[0], 32);

	TBlockCounter First, Second;
	EXPECT_EQ(Owner.Renderer->AttachInput(&First), 0);
	EXPECT_EQ(Owner.Renderer->AttachInput(&Second), -1);
	EXPECT_EQ(Owner.Renderer->DetachInput(1), 0);
	EXPECT_EQ(Owner.Renderer->DetachInput(0), 1);
	TSasRenderer::Destroy(&Owner.Renderer);
	EXPECT_FALSE(PlatformAudioReserved());
	EXPECT_EQ(PlatformAudioReserve(SND_BLOCK_FRAMES), AUDIO_OK);
	PlatformAudioRelease();
}

// Blocks are heard as the ring's rules place them, updates or not; a
// short block's rest and a silent block are zeros.
TEST_F(FSndSasRenderer, BlocksAreHeardWhereTheRingPutsThem)
{
	FRendererOwner Owner;
	ASSERT_EQ(TSasRenderer::Create(&Owner.Renderer, {SND_KIND_PCM, 16, 2, 44100}, nullptr), 0);
	TBlockCounter Input;
	ASSERT_EQ(Owner.Renderer->AttachInput(&Input), 0);
	ASSERT_TRUE(PlatformAudioWaitForOutput());
	std::vector<bool> Updates;
	for (int i = 0; i < 40; i++)
		Updates.push_back(i % 5 == 0 || (i > 20 && i < 26));
	const std::vector<int> Expected = RingSchedule(Updates);
	std::vector<int16_t> Heard;
	for (bool Update : Updates)
	{
		if (Update)
			Owner.Renderer->Update();
		Pump(&Heard);
	}
	for (size_t b = 0; b < Expected.size(); b++)
		ASSERT_EQ(Heard[b * SND_BLOCK_FRAMES * 2 + 7], (int16_t)(Expected[b] + 1)) << "block " << b;
	// The expected schedule plays some blocks again.
	EXPECT_NE(std::adjacent_find(Expected.begin(), Expected.end()), Expected.end());

	// Short and silent answers.
	TSasRenderer* Sas = static_cast<TSasRenderer*>(Owner.Renderer);
	for (int i = 0; i < 12; i++)
		Pump(&Heard);
	ASSERT_EQ(Sas->GetProduced() - Sas->GetConsumed(), 2);
	const INT Next = Sas->GetProduced() % SND_RING_BLOCKS;
	Input.Answer = C_DATA_NOT_READY;
	Input.Frames = 100;
	Owner.Renderer->Update();
	Input.Answer = C_SILENT;
	Owner.Renderer->Update();
	const SWORD* Block = (const SWORD*)(Sas->GetRing() + (size_t)Next * SND_BLOCK_BYTES);
	EXPECT_NE(Block[199], 0);
	EXPECT_EQ(Block[200], 0);
	EXPECT_EQ(Block[SND_BLOCK_FRAMES * 2 - 1], 0);
	const SWORD* Silent = (const SWORD*)(Sas->GetRing() + (size_t)((Next + 4) % SND_RING_BLOCKS) * SND_BLOCK_BYTES);
	EXPECT_EQ(Silent[0], 0);
	TSasRenderer::Destroy(&Owner.Renderer);
	const std::vector<int16_t> Wav = WavSamples();
	ASSERT_EQ(Wav.size(), Heard.size());
	EXPECT_TRUE(Wav == Heard);
}

// A sounding hardware voice is heard once in every block the output
// plays: on the silent block it starts on, on the ring's blocks, and on a
// block played again while no new ones are ready (never on top of the
// block's last pass).
TEST_F(FSndSasRenderer, AVoiceIsHeardOnceInABlockPlayedAgain)
{
	FRendererOwner Owner;
	ASSERT_EQ(TSasRenderer::Create(&Owner.Renderer, {SND_KIND_PCM, 16, 2, 44100}, nullptr), 0);
	TBlockCounter Input;
	ASSERT_EQ(Owner.Renderer->AttachInput(&Input), 0);
	ASSERT_TRUE(PlatformAudioWaitForOutput());
	const FSndCoded Coded = SndWriteHardwareAdpcm(std::vector<SWORD>(56, 4000), true, false);
	const INT Voice = SND_HW_VOICES - 1;
	ASSERT_EQ(PlatformSasSetVoice(Voice, PlatformAddr32(Hold(Coded.Bytes)), (int)Coded.Bytes.size(), 0), SAS_OK);
	ASSERT_EQ(PlatformSasSetVolume(Voice, 4095, 4095, 0, 0), SAS_OK);
	ASSERT_EQ(PlatformSasSetKeyOn(Voice), SAS_OK);

	// The start block four times; then one update's blocks (valued 1 to
	// 4), of which the output plays the first two and then the third
	// again and again.
	std::vector<int16_t> Heard;
	for (int i = 0; i < 4; i++)
		Pump(&Heard);
	Owner.Renderer->Update();
	for (int i = 0; i < 8; i++)
		Pump(&Heard);
	// The first block may be the one mixed before the voice sounded.
	for (size_t i = SND_BLOCK_FRAMES * 2; i < Heard.size(); i++)
		ASSERT_NEAR(Heard[i], 4000, 400) << "block " << i / (SND_BLOCK_FRAMES * 2) << ", sample " << i % (SND_BLOCK_FRAMES * 2);
}

TEST_F(FSndSasRenderer, SamplesAreDescribedOnlyWhenTheirDataFits)
{
	FRendererOwner Owner;
	ASSERT_EQ(TSasRenderer::Create(&Owner.Renderer, {SND_KIND_PCM, 16, 2, 44100}, nullptr), 0);
	SndSampleRecord Record = {};
	Record.Id = 0x20003;
	Record.Kind = 1;
	Record.Rate = 22050;
	Record.Bits = 16;
	Record.Channels = 1;
	Record.Size = 64 + SND_HW_SAMPLE_HEADER;
	snprintf(Record.Name, sizeof(Record.Name), "drum");
	SndResource Resource = {};

	// No bank block: refused with the message on standard output.
	testing::internal::CaptureStdout();
	EXPECT_EQ(Owner.Renderer->PrepareSample(&Record, &Resource, nullptr, 0), 0);
	EXPECT_EQ(testing::internal::GetCapturedStdout(),
		"The sound \"drum\" is a streaming sound, can't be set with hardware mixing, Please let sound designer to check it "
		"whether set parmeter correctly \n");
	EXPECT_EQ(Owner.Renderer->PrepareHardwareSample(&Record, &Resource, nullptr, 0), -1);

	std::vector<BYTE> Bank(512, 0x11);
	Record.Offset = 401;
	EXPECT_EQ(Owner.Renderer->PrepareSample(&Record, &Resource, Bank.data(), (DWORD)Bank.size()), 0) << "past the block";
	Record.Offset = 0xFFFFFFF0u;
	EXPECT_EQ(Owner.Renderer->PrepareSample(&Record, &Resource, Bank.data(), (DWORD)Bank.size()), 0) << "wrapping offset";
	Record.Offset = 256;
	EXPECT_EQ(Owner.Renderer->PrepareHardwareSample(&Record, &Resource, Bank.data(), (DWORD)Bank.size()), 0);
	EXPECT_EQ(Owner.Renderer->PrepareHardwareSample(&Record, &Resource, Bank.data(), (DWORD)Bank.size()), 1);
	EXPECT_EQ(Owner.Renderer->GetTransferState(1), 3);
	EXPECT_EQ(Resource.Id, 0x20003u);
	EXPECT_EQ(Resource.Sample.Rate, 22050);
	EXPECT_EQ(Resource.Sample.Data, PlatformAddr32(Bank.data() + 256));
	EXPECT_EQ(Resource.Sample.DataSize, Record.Size);
	EXPECT_STREQ(Resource.Sample.Name, "drum");

	// A file that cannot be read: break 13, nothing described.
	SndResource Loaded = {};
	snprintf(Record.Name, sizeof(Record.Name), "nowhere.bin");
	EXPECT_EQ(Owner.Renderer->LoadSample(&Record, &Loaded), 0);
	EXPECT_GE(Reports.Count(13), 1);
	EXPECT_EQ(Loaded.Sample.Data, 0u);
}
