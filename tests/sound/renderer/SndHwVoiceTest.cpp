/*
 * Plays samples on the hardware voices through a real renderer while the tests pump the output by
 * hand. A start, stop or pause returns at once and only queues a command, which a pumped block
 * carries out, so the tests call Settle between a command and the check of its effect. Handles are
 * the shared resource: each test checks that the free count comes back to SND_HW_VOICES, so a
 * leaked handle fails it.
 */
#include "SndOutputFixture.h"
#include "platform/audio/SoundVoices.h"
#include "sound/tumsa/renderer/SndHwVoice.h"

namespace
{
	// The cast does not clamp, so Amplitude has to stay within 32767.
	std::vector<SWORD> HwSine(double Frequency, double Rate, INT Samples, double Amplitude)
	{
		std::vector<SWORD> S((size_t)Samples);
		for (INT i = 0; i < Samples; i++)
			S[(size_t)i] = (SWORD)std::lround(Amplitude * std::sin(2 * M_PI * Frequency * i / Rate));
		return S;
	}
}

class FSndHwVoice : public FSndOutputTest
{
protected:
	TRenderer* Renderer = nullptr;

	void SetUp() override
	{
		// The base goes first: it makes the locks and turns on manual pumping before the renderer
		// exists.
		FSndOutputTest::SetUp();
		ASSERT_EQ(TSasRenderer::Create(&Renderer, {SND_KIND_PCM, 16, 2, 44100}, nullptr), 0);
		ASSERT_TRUE(PlatformAudioWaitForOutput());
	}
	void TearDown() override
	{
		// The renderer goes before the base deletes the locks.
		TSasRenderer::Destroy(&Renderer);
		FSndOutputTest::TearDown();
	}
	// Carries the queued commands out: the block after the next one is
	// mixed with them.
	static void Settle(std::vector<int16_t>* Heard = nullptr)
	{
		Pump(Heard);
	}
};

// A 1 kHz sine at 22,050 Hz sounds at 1 kHz at pitch factor 1.0 and at
// 2 kHz at 2.0.
TEST_F(FSndHwVoice, ThePitchFactorScalesTheSamplesRate)
{
	// One second of sound, long enough not to end under test: seven blocks of 2048 frames at
	// 44,100 Hz use 14,336 source samples even at pitch 2.0, out of 22,050.
	SndResource Sine = HardwareSample(1, HwSine(1000, 22050, 22050, 12000), 22050, false);
	const std::vector<double> Candidates = {500, 1000, 1500, 2000, 2500, 3000, 4000};
	for (SndFixed Pitch : {0x10000, 0x20000})
	{
		const INT Handle = SND_fn_pPlayHwVoice(&Sine, Params2D(0, Pitch), 0, 0);
		ASSERT_NE(Handle, -1);
		Settle();
		std::vector<int16_t> Heard;
		for (int b = 0; b < 6; b++)
			Pump(&Heard);
		EXPECT_GE(SndHwVoiceOf(Handle), 0);
		EXPECT_EQ(Peak(Heard, Candidates), Pitch == 0x10000 ? 1000.0 : 2000.0);
		EXPECT_EQ(Peak(Heard, Candidates, 1), Pitch == 0x10000 ? 1000.0 : 2000.0);
		SND_fn_vStopHwVoice(Handle);
		Settle();
	}
	EXPECT_EQ(SndHwFreeHandles(), SND_HW_VOICES);
}

TEST_F(FSndHwVoice, TheThirtyThirdStartFindsNoHandle)
{
	SndResource Tone = HardwareSample(2, HwSine(440, 22050, 2000, 8000), 22050, true);
	std::vector<INT> Handles;
	// Nothing is pumped between the starts, so handles are taken at the call itself and not when
	// the command is carried out.
	for (int i = 0; i < 33; i++)
		Handles.push_back(SND_fn_pPlayHwVoice(&Tone, Params2D(0), 0, 0));
	EXPECT_EQ(Handles[32], -1);
	EXPECT_EQ(SND_fn_pPlayHwVoice(nullptr, Params2D(0), 0, 0), -1);
	for (int i = 0; i < 32; i++)
		SND_fn_vStopHwVoice(Handles[(size_t)i]);
	Settle();
	EXPECT_EQ(SndHwFreeHandles(), SND_HW_VOICES);
}

// With every library voice sounding a start is dropped: it reports playing
// until it is stopped, and the stop gives its handle back.
TEST_F(FSndHwVoice, ADroppedStartPlaysUntilStoppedAndGivesItsHandleBack)
{
	SndResource Tone = HardwareSample(3, HwSine(440, 22050, 2000, 4000), 22050, true);
	// Keys the voices on directly in the library, so they take up no handles.
	for (int v = 0; v < SAS_MAX_VOICES; v++)
	{
		ASSERT_EQ(PlatformSasSetVoice(v, Tone.Sample.Data + 48, (int)Tone.Sample.DataSize - 48, 1), SAS_OK);
		ASSERT_EQ(PlatformSasSetKeyOn(v), SAS_OK);
	}
	// Starts at 1 so that reading 0 proves the call wrote it.
	uint32_t Ends = 1;
	ASSERT_EQ(PlatformSasGetEndFlag(&Ends), SAS_OK);
	ASSERT_EQ(Ends, 0u);
	const INT Handle = SND_fn_pPlayHwVoice(&Tone, Params2D(0), 0, 0);
	ASSERT_NE(Handle, -1);
	Settle();
	Settle();
	EXPECT_EQ(SndHwVoiceOf(Handle), -1);
	// Asked repeatedly because an ended voice would answer 1 only once.
	for (int i = 0; i < 3; i++)
		EXPECT_EQ(SND_fn_bIsHwVoicePlaying(Handle), 1);
	EXPECT_EQ(SndHwFreeHandles(), SND_HW_VOICES - 1);
	SND_fn_vStopHwVoice(Handle);
	Settle();
	EXPECT_EQ(SndHwFreeHandles(), SND_HW_VOICES);
	EXPECT_EQ(SND_fn_bIsHwVoicePlaying(Handle), 0);
}

// A one-shot sample that has ended answers "playing" exactly once more.
TEST_F(FSndHwVoice, AnEndedVoicePlaysOnceMore)
{
	// 280 samples last about 13 ms, or 560 output frames, so the sample ends within a single
	// block.
	SndResource Click = HardwareSample(4, HwSine(2000, 22050, 280, 8000), 22050, false);
	const INT Handle = SND_fn_pPlayHwVoice(&Click, Params2D(0), 0, 0);
	ASSERT_NE(Handle, -1);
	Settle();
	Settle();
	EXPECT_GE(SndHwVoiceOf(Handle), 0);
	EXPECT_GT(SND_fn_lGetHwVoiceTime(Handle), -1);
	// The query changes state: the first call after the end uses up the last "playing" answer.
	EXPECT_EQ(SND_fn_bIsHwVoicePlaying(Handle), 1);
	EXPECT_EQ(SND_fn_bIsHwVoicePlaying(Handle), 0);
	EXPECT_EQ(SND_fn_bIsHwVoicePlaying(Handle), 0);
	EXPECT_EQ(SND_fn_bUpdateHwVoice(Handle, Params2D(0)), 0) << "an update of an ended voice stops it";
	Settle();
	EXPECT_EQ(SndHwFreeHandles(), SND_HW_VOICES);
}

// A full command queue refuses a start (its handle goes back) and drops
// other commands with a report.
TEST_F(FSndHwVoice, AFullCommandQueueRefusesInsteadOfOverrunning)
{
	SndResource Tone = HardwareSample(5, HwSine(440, 22050, 2000, 4000), 22050, true);
	const INT Handle = SND_fn_pPlayHwVoice(&Tone, Params2D(0), 0, 0);
	ASSERT_NE(Handle, -1);
	// No pump may come in here, since one block empties the whole queue.
	while (SndHwQueuedCommands() < SND_HW_COMMANDS - 1)
		SND_fn_vPauseHwVoice(Handle);
	const INT Before = Reports.Count(8);
	SND_fn_vResumeHwVoice(Handle);
	EXPECT_EQ(Reports.Count(8), Before + 1);
	EXPECT_EQ(SND_fn_pPlayHwVoice(&Tone, Params2D(0), 0, 0), -1);
	// Only the first start still holds a handle; the refused one kept none.
	EXPECT_EQ(SndHwFreeHandles(), SND_HW_VOICES - 1);
	Settle();
	EXPECT_EQ(SndHwQueuedCommands(), 0);
	SND_fn_vStopHwVoice(Handle);
	Settle();
	EXPECT_EQ(SndHwFreeHandles(), SND_HW_VOICES);
}
