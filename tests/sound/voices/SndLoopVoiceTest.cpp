/*
 * Plays samples through CLoopVoice and compares the frames pulled from its output with the
 * sequence worked out from the data: the part before the loop start once, then the loop part again
 * and again. Each voice is made by Create, pulled through GetOutput and given back to Destroy,
 * which also nulls the pointer. Positions, pitch limits and refused arguments are checked on the
 * same path.
 */
#include "SndVoiceFixture.h"
#include "devkit/sound/SndReportRecorder.h"
#include "sound/tumsa/voices/SndLoopVoice.h"

using FSndLoopVoice = FSndVoiceTest;

namespace
{
	// Gives every frame its own value, so a dropped or repeated frame shows. Values wrap in the
	// cast from frame 3116 on, but the odd step of 11 keeps them distinct over these lengths.
	std::vector<SWORD> Numbered(INT Frames)
	{
		std::vector<SWORD> V;
		for (INT i = 0; i < Frames; i++)
			V.push_back((SWORD)(i * 11 - 1500));
		return V;
	}
}

TEST_F(FSndLoopVoice, IntroThenTheLoopForEver)
{
	// 300 frames, the loop from frame 100: intro, loop, loop, with nothing
	// missing or repeated at the seams, whatever the block size.
	const std::vector<SWORD> Data = Numbered(300);
	for (INT Block : {64, 256, 1000})
	{
		SndResource R = Sample(0x50001, SndWritePcm16(Data), 44100, 1);
		R.Sample.Loop = 1;
		R.Sample.LoopStartFrames = 100;
		// Must agree with the frame count: 100 mono frames of 2 bytes are 200 bytes, which leaves
		// 400 of the 600 for the loop.
		R.Sample.LoopStartBytes = 200;
		R.Sample.FrameCount = 300;
		CLoopVoice* Voice = nullptr;
		ASSERT_EQ(CLoopVoice::Create(&Voice, OUTPUT, &R, Params2D(0, 64)), 0);
		EXPECT_EQ(Voice->GetIntroLocation().Length(), 200u);
		EXPECT_EQ(Voice->GetLoopLocation().Length(), 400u);
		EXPECT_EQ(Voice->GetLoopLocation().Address(), R.Sample.Location.Address() + 200);
		EXPECT_EQ(Voice->GetIntroLength(), SND_fn_xDivFloat(100, 44100));

		std::vector<SWORD> Want;
		Want.insert(Want.end(), Data.begin(), Data.end());
		// 300 frames once and 200 frames three times make 900, with three seams.
		for (int Pass = 0; Pass < 3; Pass++)
			Want.insert(Want.end(), Data.begin() + 100, Data.end());
		const std::vector<SWORD> Out = Pull(Voice->GetOutput(), (INT)Want.size(), Block);
		ASSERT_GE(Out.size(), Want.size() * 2) << Block;
		for (size_t f = 0; f < Want.size(); f++)
		{
			ASSERT_EQ(Out[2 * f], Want[f]) << "block " << Block << " frame " << f;
			ASSERT_EQ(Out[2 * f + 1], Want[f]) << "block " << Block << " frame " << f;
		}
		EXPECT_EQ(Voice->IsInLoop(), 1);
		EXPECT_EQ(Voice->IsFinished(), 0);
		CLoopVoice::Destroy(&Voice);
		EXPECT_EQ(Voice, nullptr);
	}
}

TEST_F(FSndLoopVoice, PositionsCountFromTheIntro)
{
	const std::vector<SWORD> Data = Numbered(4410);
	SndResource R = Sample(0x50002, SndWritePcm16(Data), 44100, 1);
	R.Sample.LoopStartFrames = 2205;
	R.Sample.LoopStartBytes = 4410;
	CLoopVoice* Voice = nullptr;
	ASSERT_EQ(CLoopVoice::Create(&Voice, OUTPUT, &R, Params2D(0, 64)), 0);
	// 1000 frames stay inside the 2205 of the intro.
	Pull(Voice->GetOutput(), 1000, 1000);
	EXPECT_EQ(Voice->IsInLoop(), 0);
	const SndFixed InIntro = Voice->GetPos();
	EXPECT_NEAR(InIntro / 65536.0, 1000 / 44100.0, 0.001);
	// Into the loop part: 5000 frames are frame 5000 - 4410 of the loop
	// part, counted after the intro.
	Pull(Voice->GetOutput(), 4000, 1000);
	EXPECT_EQ(Voice->IsInLoop(), 1);
	// That is frame 2795, about 0.063 seconds; positions are seconds in 16.16, hence the division.
	EXPECT_NEAR(Voice->GetPos() / 65536.0, (2205 + (5000 - 4410)) / 44100.0, 0.001);
	CLoopVoice::Destroy(&Voice);

	// A loop from the start plays the loop location only, unshifted.
	SndResource Whole = Sample(0x50003, SndWritePcm16(Data), 44100, 1);
	ASSERT_EQ(CLoopVoice::Create(&Voice, OUTPUT, &Whole, Params2D(0, 64)), 0);
	EXPECT_EQ(Voice->GetIntroLength(), 0);
	EXPECT_EQ(Voice->GetLoopLocation().Length(), (DWORD)Data.size() * 2);
	// 5000 frames run 590 past the end, so the modulo below covers one wrap.
	const std::vector<SWORD> Out = Pull(Voice->GetOutput(), 5000, 1000);
	for (size_t f = 0; f < 5000; f++)
		ASSERT_EQ(Out[2 * f], Data[f % Data.size()]) << f;
	CLoopVoice::Destroy(&Voice);
}

TEST_F(FSndLoopVoice, StreamedPitchIsClampedEachTime)
{
	CSndReportRecorder Recorder;
	SndResource R = Sample(0x50004, SndWritePcm16(Numbered(100)), 44100, 1);
	R.Sample.Streamed = 1;
	Snd3DParams Fast = Params2D(0, 64);
	// 1.5 in 16.16. Create applies the parameters once and SetParams again, so the count goes from
	// 1 to 2.
	Fast.Pitch = 0x18000;
	CLoopVoice* Voice = nullptr;
	ASSERT_EQ(CLoopVoice::Create(&Voice, OUTPUT, &R, Fast), 0);
	const char* Text = "Pitch factor cannot be greater than 1.0 for streamed resources 0x50004.\nPitch ratio will be clamp to 1.0)";
	EXPECT_EQ(Recorder.Count(29, Text), 1);
	Voice->SetParams(Fast);
	EXPECT_EQ(Recorder.Count(29, Text), 2);
	CLoopVoice::Destroy(&Voice);
	EXPECT_EQ(CLoopVoice::Create(&Voice, OUTPUT, nullptr, Fast), -1);
	EXPECT_EQ(CLoopVoice::Create(&Voice, {SND_KIND_CODED, 16, 2, 44100}, &R, Fast), -1);
}
