/*
 * Runs the sound manager through its tool functions, from start to shutdown, and checks nodes,
 * reports and the samples written to the output. Expected sound comes from ReferenceBlocks, which
 * pulls the same voice chain without the manager; a ring schedule then says which of those blocks
 * each pump should deliver. The manager is a single shared instance, so each test that starts it
 * also shuts it down or relies on the fixture for that. Other tests only query resources or
 * settings and need no start.
 */
#include "../renderer/SndOutputFixture.h"
#include "../tools/SndTestTools.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/manager/SndToolBridge.h"
#include "sound/tumsa/renderer/SndHwVoice.h"
#include "sound/tumsa/tools/SndMixer.h"
#include "sound/tumsa/voices/SndMicrophone.h"
#include "sound/tumsa/voices/SndResourceSource.h"

namespace
{
	// A renderer that takes the manager's output and has no voices.
	class TNoVoiceRenderer : public TStubRenderer
	{
	public:
		// The format is set at construction, because the renderer is put in place before the
		// manager starts.
		TNoVoiceRenderer() { Initialize({SND_KIND_PCM, 16, 2, 44100}); }
		INT AttachInput(TTool*) override { return 0; }
		INT DetachInput(INT) override { return 1; }
		INT IsInputFormatSupported(const SndFormat&) override { return 1; }
		// A value other than 1 on purpose: the test below expects the manager to report mode 1 all
		// the same.
		INT GetMixingMode() override { return 2; }
		INT IsEffectSupported(DWORD) override { return 1; }
	};

	// Frequencies are in Hz at 44,100 frames a second. Left is a sine and right a cosine, so frame
	// 0 is 0 and the full Amplitude, and swapped or merged channels would show in a comparison.
	std::vector<SWORD> ManagerStereo(INT Frames, double Left, double Right, double Amplitude)
	{
		std::vector<SWORD> S;
		for (INT i = 0; i < Frames; i++)
		{
			S.push_back((SWORD)std::lround(Amplitude * std::sin(2 * M_PI * Left * i / 44100.0)));
			S.push_back((SWORD)std::lround(Amplitude * std::cos(2 * M_PI * Right * i / 44100.0)));
		}
		return S;
	}

	// What a voice of the sample gives block by block: the same chain,
	// pulled on its own.
	std::vector<std::vector<SWORD>> ReferenceBlocks(SndResource& Sample, const Snd3DParams& Params, INT Blocks)
	{
		CResourceSource* Source = nullptr;
		// EXPECT and not ASSERT, as an ASSERT can only return from a void function. If the source
		// is not created, the loop condition ends at once and the result is empty.
		EXPECT_EQ(CreateResourceSource(&Source, Sample.Sample.Location, {SND_KIND_PCM, 16, 2, 44100}, &Sample, Params), 0);
		std::vector<std::vector<SWORD>> Out;
		for (INT b = 0; b < Blocks && Source; b++)
		{
			std::vector<SWORD> Block((size_t)SND_BLOCK_FRAMES * 2, 0);
			SndRequest Request = {SND_BLOCK_FRAMES, Block.data()};
			INT Frames = 0;
			const INT Code = Source->GetOutput()->GetData(Request, &Frames, nullptr);
			// Each stored block has full length. A silent or empty answer clears it whole; a short
			// one, such as the last block of a sample, keeps its frames and clears the rest.
			// Blocks after the end are thus plain silence and can still be indexed.
			if (Code == C_SILENT || Frames <= 0)
				std::fill(Block.begin(), Block.end(), (SWORD)0);
			else
				std::fill(Block.begin() + Frames * 2, Block.end(), (SWORD)0);
			Out.push_back(Block);
		}
		DestroyResourceSource(&Source);
		return Out;
	}
}

using FSndManager = FSndOutputTest;

TEST_F(FSndManager, InitTwiceIsRefusedAndShutdownStartsAfresh)
{
	CSndManager& M = CSndManager::GetInstance();
	ASSERT_EQ(SND_fn_bToolsInit(nullptr), 1);
	EXPECT_NE(g_pSndRenderer, nullptr);
	// The first start is still in force, so a second Init answers -1 and the checks after it see
	// the manager unchanged.
	EXPECT_EQ(M.Init({SND_KIND_PCM, 16, 2, 44100}, nullptr), -1);
	EXPECT_EQ(M.GetMixingMode(), 1);
	EXPECT_EQ(CSndManager::GetSpatialMode(), 0);
	SND_fn_vToolsShutdown();
	EXPECT_EQ(g_pSndRenderer, nullptr);
	EXPECT_FALSE(M.IsInitialised());
	EXPECT_FALSE(PlatformAudioReserved());
	// After the shutdown the tool functions must still be callable. They answer with failure
	// values or a report and do not reach for the renderer, which is null by now.
	EXPECT_EQ(SND_fn_pToolsCreateMicrophone(nullptr), -1) << "the microphone stays in the list";
	EXPECT_EQ(SndMicrophoneCount(), 1);
	SND_fn_vToolsSetEffect(3);
	EXPECT_EQ(Reports.Count(8, "Cannot set effect until Renderer has been initialized."), 1);
	EXPECT_EQ(SND_fn_lToolsStartSampleTransfer(nullptr, nullptr, nullptr, 0), -1);
	EXPECT_EQ(SND_fn_lToolsGetSampleTransferState(0), 0);
}

// A renderer without voices: reported, and no hardware request gets one.
TEST_F(FSndManager, ARendererWithoutVoicesStartsButGivesNoVoice)
{
	// Must be set before the start, so that the manager finds this renderer in place.
	g_pSndRenderer = new TNoVoiceRenderer();
	ASSERT_EQ(SND_fn_bToolsInit(nullptr), 1);
	EXPECT_EQ(Reports.Count(8, "Number of voices is set to \"0\" in your .ini file!"), 1);
	EXPECT_EQ(CSndManager::GetInstance().GetMixingMode(), 1) << "mode 2 is taken as 1";
	SndResource Hardware = HardwareSample(0x10001, std::vector<SWORD>(280, 1000), 22050, false);
	const Snd3DParams P = Params2D(0);
	// The request gets a node although no voice can serve it. The node then reports position -1.0
	// (-0x10000 in 16.16), takes no hardware handle and stays until it is stopped.
	const INT Node = SND_fn_lToolsPlay(&Hardware, &P, 0, 0);
	ASSERT_NE(Node, -1);
	SND_fn_vToolsUpdate();
	EXPECT_EQ(SND_fn_lToolsGetPos(Node), -0x10000);
	EXPECT_EQ(SndHwFreeHandles(), SND_HW_VOICES);
	SND_fn_vToolsStop(Node);
	EXPECT_EQ(CSndManager::GetInstance().GetNodeCount(), 0);
}

TEST_F(FSndManager, ResourcesWithoutAVoiceLeaveNoNode)
{
	ASSERT_EQ(SND_fn_bToolsInit(nullptr), 1);
	SndResource Block = {};
	Block.Type = SND_RESOURCE_FORMAT_BLOCK;
	Block.FormatBlock = {16, 2, 44100, 0};
	const Snd3DParams P = Params2D(0);
	// The resource type cannot give a voice, so the start must also take back any node it made on
	// the way.
	EXPECT_EQ(SND_fn_lToolsPlay(&Block, &P, 0, 0), -1);
	EXPECT_EQ(CSndManager::GetInstance().GetNodeCount(), 0);

	// A theme's hardware part: error 32, with or without the blank.
	SndResource Theme = {};
	Theme.Type = SND_RESOURCE_THEME;
	SndResource Soft = PcmSample(0x00040002, std::vector<SWORD>(2000, 0), 1);
	// The id packs the group in its high half and the resource in its low half: 0x00070005 is
	// reported as resource 5 from the group 7.
	SndResource Hardware = HardwareSample(0x00070005, std::vector<SWORD>(280, 1000), 22050, false);
	EXPECT_EQ(SND_fn_lToolsStartTransition(&Theme, &Hardware, nullptr, &P, 0, 0, nullptr), -1);
	EXPECT_EQ(Reports.Count(32, "Theme only support resource part using tool software mixing, hardware resources are not "
								"supported.(resource 5 from the group 7)"),
		1);
	// Here the hardware resource is the third argument behind a software one, and the start is
	// refused just the same. This message has a blank before the bracket, so the two counts stay
	// apart.
	EXPECT_EQ(SND_fn_lToolsStartTransition(&Theme, &Soft, &Hardware, &P, 0, 0, nullptr), -1);
	EXPECT_EQ(Reports.Count(32, "Theme only support resource part using tool software mixing, hardware resources are not "
								"supported. (resource 5 from the group 7)"),
		1);
	EXPECT_EQ(CSndManager::GetInstance().GetNodeCount(), 0);
}

// A theme's needs are its parts' largest; it loops when it is endless.
TEST_F(FSndManager, AThemeNeedsWhatItsPartsNeed)
{
	// Parts name their resources by engine address.
	SndResource* Records = (SndResource*)SndMalloc(3 * sizeof(SndResource));
	Blocks.push_back(Records);
	SndResource& A = Records[0];
	SndResource& B = Records[1];
	SndResource& Silence = Records[2];
	A = PcmSample(1, std::vector<SWORD>(200, 0), 1, 22050);
	B = PcmSample(2, std::vector<SWORD>(400, 0), 2, 32000);
	Silence = {};
	Silence.Type = SND_RESOURCE_SILENCE;
	Silence.Length = 0x10000;
	SndThemePart* Parts = (SndThemePart*)SndMalloc(3 * sizeof(SndThemePart));
	Blocks.push_back(Parts);
	Parts[0] = {PlatformAddr32(&A), 0, 0, 0, 1};
	Parts[1] = {PlatformAddr32(&B), 0, 0, 0, 1};
	Parts[2] = {PlatformAddr32(&Silence), 0, 0, 0, 1};
	SndResource Theme = {};
	Theme.Type = SND_RESOURCE_THEME;
	Theme.Theme.PartCount = 3;
	Theme.Theme.Parts = PlatformAddr32(Parts);
	CSndManager& M = CSndManager::GetInstance();
	// Three parts need one voice, not three: the largest need counts, not the sum.
	EXPECT_EQ(SND_fn_lToolsGetVoicesNeeded(&Theme), 1);
	INT Needs[3];
	// The three values are sample bits, channels and rate, each the largest over the parts: B
	// gives 2 channels and 32,000 Hz, above A's 1 and 22,050. The silence raises none of them.
	M.GetRequirements(&Theme, Needs);
	EXPECT_EQ(Needs[0], 16);
	EXPECT_EQ(Needs[1], 2);
	EXPECT_EQ(Needs[2], 32000);
	EXPECT_EQ(M.IsLooping(&Theme), 1);
	// A pass count of 0, as left by the empty record, means endless; 2 passes make the theme
	// finite.
	Theme.Theme.PassCount = 2;
	EXPECT_EQ(M.IsLooping(&Theme), 0);
	// A part array outside engine memory counts as no parts.
	static SndThemePart Outside[1];
	Theme.Theme.Parts = PlatformAddr32(Outside);
	EXPECT_EQ(SND_fn_lToolsGetVoicesNeeded(&Theme), 0);
	// A silence unloads to type 0.
	SND_fn_vToolsUnloadResource(&Silence);
	EXPECT_EQ(Silence.Type, 0);
}

TEST_F(FSndManager, ATrackVolumeGrowsItsChannelsTable)
{
	SND_fn_vInitProjectSettings();
	BYTE Channel[SND_CHANNEL_RECORD_SIZE] = {};
	memcpy(Channel, "Music", 5);
	const DWORD Id = 77;
	// A channel record is the name field followed by the id, so the id is copied in right after
	// the fixed name size.
	memcpy(Channel + SND_CHANNEL_NAME_SIZE, &Id, 4);
	SND_fn_vSetMultiTrackChannels({Channel, 1});
	// Track 5 is the sixth track, so the table must grow to 6 entries; the tracks below it, never
	// set, read 0 dB.
	SND_fn_vToolsSetTrackVolume(-3 * 65536, 0, 0, 5, (INT)Id);
	const SndTrackTable* Table = FindMultiTrackChannel(Id);
	ASSERT_NE(Table, nullptr);
	ASSERT_EQ(Table->Count, 6);
	for (int i = 0; i < 5; i++)
		EXPECT_EQ(Table->Entries[i], 0);
	EXPECT_EQ(Table->Entries[5], -3 * 65536);
	SND_fn_vFreeProjectSettings();
}

// A stereo sample at -6 dB lands in the WAV file as its voice gives it,
// where the ring puts its blocks; a second one started with it sums with
// saturation; pausing the output keeps the blocks going at volume 0.
TEST_F(FSndManager, PlayedSamplesLandInTheOutputWhereTheRingPutsThem)
{
	ASSERT_EQ(SND_fn_bToolsInit(nullptr), 1);
	ASSERT_TRUE(PlatformAudioWaitForOutput());
	// Both lengths end inside a block, so the comparison also covers the partly filled last block
	// of each sample.
	SndResource Quiet = PcmSample(1, ManagerStereo(SND_BLOCK_FRAMES * 5 + 700, 440, 660, 30000), 2);
	SndResource Loud = PcmSample(2, ManagerStereo(SND_BLOCK_FRAMES * 3 + 100, 1000, 250, 29000), 2);
	const Snd3DParams Minus6 = Params2D(-6 * 65536);
	const Snd3DParams Full = Params2D(0);
	const std::vector<std::vector<SWORD>> A = ReferenceBlocks(Quiet, Minus6, 24);
	const std::vector<std::vector<SWORD>> B = ReferenceBlocks(Loud, Full, 24);
	ASSERT_NE(SND_fn_lToolsPlay(&Quiet, &Minus6, 0, 0), -1);
	ASSERT_NE(SND_fn_lToolsPlay(&Loud, &Full, 0, 0), -1);

	// An update comes before every fourth pump, at 0, 4, 8, 12, 16 and 20. The schedule turns this
	// into one reference block number per pump, negative where silence is expected.
	std::vector<bool> Updates;
	for (int i = 0; i < 22; i++)
		Updates.push_back(i % 4 == 0);
	const std::vector<int> Schedule = RingSchedule(Updates);
	std::vector<int16_t> Expected;
	const int PauseAt = 18;
	for (size_t i = 0; i < Schedule.size(); i++)
	{
		std::vector<SWORD> Block((size_t)SND_BLOCK_FRAMES * 2, 0);
		if (Schedule[i] >= 0)
		{
			Block = A[(size_t)Schedule[i]];
			// At -6 dB a peak of 30,000 becomes about 15,000; together with one near 29,000 it
			// passes 32,767 and has to be clamped, not wrapped.
			SndAddSaturated(Block.data(), B[(size_t)Schedule[i]].data(), SND_BLOCK_FRAMES * 2);
		}
		// The pause takes effect from the block after the one waiting.
		if ((int)i > PauseAt)
			std::fill(Block.begin(), Block.end(), (SWORD)0);
		Expected.insert(Expected.end(), Block.begin(), Block.end());
	}
	bool Saturated = false;
	for (size_t k = 0; k < Expected.size() && !Saturated; k++)
		Saturated = Expected[k] == 32767 || Expected[k] == -32768;
	// Makes sure the chosen signals do reach the limits, as otherwise the clamping would go
	// untested.
	EXPECT_TRUE(Saturated);

	std::vector<int16_t> Heard;
	for (size_t i = 0; i < Updates.size(); i++)
	{
		if (Updates[i])
			SND_fn_vToolsUpdate();
		// The pause comes before pump 18, but that block is already waiting and is still heard;
		// pumps 19 to 21 give zeros. They still count, so the file keeps its full 22 blocks.
		if ((int)i == PauseAt)
			SND_fn_vPauseHwOutput();
		Pump(&Heard);
	}
	EXPECT_EQ(SND_fn_bIsHwOutputPaused(), 1);
	SND_fn_vResumeHwOutput();
	// Shut down first and read the file afterwards, so that all pumped blocks are in it.
	SND_fn_vToolsShutdown();
	const std::vector<int16_t> Wav = WavSamples();
	ASSERT_EQ(Wav.size(), Expected.size());
	ASSERT_EQ(Heard.size(), Expected.size());
	size_t Mismatch = 0;
	// Stops at the first differing sample, so a failure names one block and does not print
	// thousands of lines.
	while (Mismatch < Wav.size() && Wav[Mismatch] == Expected[Mismatch])
		Mismatch++;
	EXPECT_EQ(Mismatch, Wav.size()) << "first difference in block " << Mismatch / (SND_BLOCK_FRAMES * 2);
}

// Start and stop cycles of the manager and its renderer join every thread
// and give back everything they took.
TEST_F(FSndManager, StartAndStopCyclesLeaveNothingBehind)
{
	// Taken before the first start, so the comparison at the end shows any pool slot that a cycle
	// failed to return.
	const INT FreeSlots = SndFreePoolSlots();
	SndResource Sample = PcmSample(1, ManagerStereo(SND_BLOCK_FRAMES, 440, 660, 1000), 2);
	SndResource Tone = HardwareSample(2, std::vector<SWORD>(560, 3000), 22050, true);
	const Snd3DParams P = Params2D(0);
	for (int Cycle = 0; Cycle < 100; Cycle++)
	{
		ASSERT_EQ(SND_fn_bToolsInit(nullptr), 1);
		const INT Soft = SND_fn_lToolsPlay(&Sample, &P, 0, 0);
		const INT Hard = SND_fn_lToolsPlay(&Tone, &P, 0, 0);
		ASSERT_NE(Soft, -1);
		ASSERT_NE(Hard, -1);
		SND_fn_vToolsUpdate();
		// Odd cycles stop both nodes themselves; even cycles leave them playing, so the shutdown
		// has to release a software and a hardware voice still in use.
		if (Cycle % 2)
		{
			SND_fn_vToolsStop(Soft);
			SND_fn_vToolsStop(Hard);
		}
		SND_fn_vToolsShutdown();
		// Checked in every cycle and fatal, because the next start needs the audio output free
		// again.
		ASSERT_FALSE(PlatformAudioReserved());
	}
	EXPECT_EQ(CSndManager::GetInstance().GetNodeCount(), 0);
	EXPECT_EQ(SndFreePoolSlots(), FreeSlots);
}
