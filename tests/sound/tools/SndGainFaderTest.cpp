#include "devkit/sound/SndReportRecorder.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/tools/SndFader.h"
#include "sound/tumsa/tools/SndGainStage.h"
#include "tests/sound/tools/SndTestTools.h"

#include <gtest/gtest.h>

namespace
{
	struct FGainFixture
	{
		TGainStage* Stage = nullptr;
		TTestSource Source;

		FGainFixture(INT InChannels, INT OutChannels, std::function<SWORD(INT, INT)> Sample)
			: Source({SND_KIND_PCM, 16, InChannels, 44100}, std::move(Sample))
		{
			EXPECT_EQ(CreateGainStage(&Stage, {SND_KIND_PCM, 16, OutChannels, 44100}), 0);
			EXPECT_EQ(Stage->AttachInput(&Source), 0);
		}
		~FGainFixture() { DestroyGainStage(&Stage); }
	};

	// The blocked path's sample and the frame-by-frame one.
	SWORD RoundedGain(INT Sample, INT Q14)
	{
		return (SWORD)std::nearbyint((float)Sample * ((float)Q14 / 16384.f));
	}
	SWORD ShiftedGain(INT Sample, INT Q14)
	{
		return (SWORD)((Sample * Q14) >> 14);
	}
}

TEST(SndGainStage, ChannelsGainsAndTheTwoRoundingPaths)
{
	alignas(16) SWORD Buffer[2 * 80 + 8];
	INT Produced = 0;
	// Mono 1000 at left gain 0.5: 500 on the left, 1000 on the right.
	{
		FGainFixture F(1, 2, SndConstant(1000));
		F.Stage->SetGains(0x8000, 0x10000);
		SndRequest Request = {8, Buffer};
		EXPECT_EQ(F.Stage->GetData(Request, &Produced, nullptr), C_OK);
		EXPECT_EQ(Produced, 8);
		EXPECT_EQ(Buffer[0], 500);
		EXPECT_EQ(Buffer[1], 1000);
	}
	// At unity mono to mono is a copy; the master gain scales both gains.
	{
		FGainFixture F(1, 1, SndRamp(-300, 77));
		SndRequest Request = {10, Buffer};
		F.Stage->GetData(Request, &Produced, nullptr);
		for (INT i = 0; i < 10; i++)
			ASSERT_EQ(Buffer[i], -300 + 77 * i);
		F.Stage->SetVolume(-6 * 0x10000);
		EXPECT_EQ(F.Stage->GetMasterGain(), SND_fn_xDbToLinear16(-6 * 0x10000));
		F.Stage->SetGains(0xC000, 0x4000);
		F.Stage->GetData(Request, &Produced, nullptr);
		SndFixed L, R;
		F.Stage->GetEffectiveGains(&L, &R);
		EXPECT_EQ(L, SND_fn_xMul(F.Stage->GetMasterGain(), 0xC000));
		EXPECT_EQ(R, SND_fn_xMul(F.Stage->GetMasterGain(), 0x4000));
		for (INT i = 0; i < 10; i++)
			ASSERT_EQ(Buffer[i], ShiftedGain(-300 + 77 * (10 + i), L >> 2)) << i;
		F.Stage->GetGains(&L, &R);
		EXPECT_EQ(L, 0xC000);
	}
	// Gain 0.75 on 1001 and -1003: the blocked path rounds to the nearest
	// (751, -752), the frame-by-frame path rounds down (750, -753). Blocks
	// are 32 frames mono to stereo and 16 stereo, on an aligned output.
	struct FCase
	{
		INT InChannels;
		INT Frames;
		INT Offset;  // samples into the aligned buffer (8 keeps it aligned)
		INT Blocked; // frames that take the blocked path
	};
	for (const FCase& C : std::vector<FCase>{{1, 70, 0, 64}, {1, 31, 0, 0}, {1, 70, 1, 0}, {2, 37, 0, 32}, {2, 15, 0, 0}, {2, 40, 8, 32},
			 {2, 40, 2, 0}})
	{
		FGainFixture F(C.InChannels, 2, [](INT Frame, INT Channel) { return (SWORD)((Frame + Channel) % 2 ? -1003 : 1001); });
		F.Stage->SetGains(0xC000, 0xC000);
		SndRequest Request = {C.Frames, Buffer + C.Offset};
		F.Stage->GetData(Request, &Produced, nullptr);
		EXPECT_EQ(Produced, C.Frames);
		for (INT i = 0; i < C.Frames; i++)
			for (INT c = 0; c < 2; c++)
			{
				const INT In = (i + (C.InChannels == 2 ? c : 0)) % 2 ? -1003 : 1001;
				const SWORD Want = i < C.Blocked ? RoundedGain(In, 0x3000) : ShiftedGain(In, 0x3000);
				ASSERT_EQ(Buffer[C.Offset + 2 * i + c], Want) << C.InChannels << " channels, " << C.Frames << " frames at "
															  << C.Offset << ", frame " << i;
			}
	}
}

// A gain above unity holds a sample at the ends of the 16-bit range on
// every path (mono, mono to stereo and stereo, blocked and frame by frame)
// instead of wrapping round to the other sign.
TEST(SndGainStage, GainsAboveUnitySaturateAtTheSampleRange)
{
	alignas(16) SWORD Buffer[2 * 80 + 8];
	INT Produced = 0;
	struct FCase
	{
		INT InChannels;
		INT OutChannels;
		INT Frames;
		INT Offset; // samples into the aligned buffer
	};
	// 30000 and -30000 at +3.5 dB (x 1.496) and at a left gain of 4.
	for (const FCase& C : std::vector<FCase>{{1, 1, 40, 0}, {1, 2, 70, 0}, {1, 2, 31, 0}, {1, 2, 70, 1}, {2, 2, 37, 0}, {2, 2, 15, 0},
			 {2, 2, 40, 2}})
		for (const bool Master : {true, false})
		{
			FGainFixture F(C.InChannels, C.OutChannels, [](INT Frame, INT) { return (SWORD)(Frame % 2 ? -30000 : 30000); });
			if (Master)
				F.Stage->SetVolume((SndFixed)(3.5 * 65536));
			else
				F.Stage->SetGains(0x40000, 0x40000);
			SndRequest Request = {C.Frames, Buffer + C.Offset};
			F.Stage->GetData(Request, &Produced, nullptr);
			ASSERT_EQ(Produced, C.Frames);
			for (INT i = 0; i < C.Frames * C.OutChannels; i++)
				ASSERT_EQ(Buffer[C.Offset + i], (i / C.OutChannels) % 2 ? -32768 : 32767)
					<< C.InChannels << " to " << C.OutChannels << " channels, " << C.Frames << " frames at " << C.Offset
					<< (Master ? ", master gain" : ", gains") << ", sample " << i;
		}
}

TEST(SndGainStage, AnswersStateAndFailures)
{
	alignas(16) SWORD Buffer[64];
	INT Produced = 0;
	// Silence: the full count, the buffer untouched.
	FGainFixture F(1, 2, SndConstant(1000));
	F.Source.Script = {{C_SILENT, 0}, {C_DATA_NOT_READY, 3}, {C_END_OF_STREAM, 5}};
	std::fill(Buffer, Buffer + 64, (SWORD)0x5555);
	SndRequest Request = {20, Buffer};
	EXPECT_EQ(F.Stage->GetData(Request, &Produced, nullptr), C_SILENT);
	EXPECT_EQ(Produced, 20);
	EXPECT_EQ(Buffer[0], 0x5555);
	EXPECT_EQ(F.Stage->GetData(Request, &Produced, nullptr), C_DATA_NOT_READY);
	EXPECT_EQ(Produced, 3);
	EXPECT_EQ(Buffer[5], 1000);
	EXPECT_EQ(Buffer[6], 0x5555);
	EXPECT_EQ(F.Stage->GetData(Request, &Produced, nullptr), C_END_OF_STREAM);
	EXPECT_EQ(Produced, 5);
	EXPECT_EQ(F.Stage->GetData(Request, &Produced, nullptr), C_FINISHED);
	EXPECT_EQ(F.Source.Asked.size(), 3u);
	EXPECT_EQ(F.Stage->GetPos(), SND_NO_TIME);
	F.Stage->Reset();

	// Inputs: one; mono or the output's channels; never stereo on mono.
	TTestSource Stereo({SND_KIND_PCM, 16, 2, 44100}, SndConstant(0)), Slow({SND_KIND_PCM, 16, 1, 22050}, SndConstant(0));
	EXPECT_EQ(F.Stage->AttachInput(&Stereo), -1);
	EXPECT_EQ(F.Stage->ReplaceInput(&Slow, 0), 0);
	EXPECT_EQ(F.Stage->ReplaceInput(&Stereo, 0), 1);
	TGainStage* Mono = nullptr;
	ASSERT_EQ(CreateGainStage(&Mono, SND_TEST_MONO), 0);
	EXPECT_EQ(Mono->AttachInput(&Stereo), -1);
	EXPECT_EQ(Mono->GetPos(), SND_NO_TIME);
	DestroyGainStage(&Mono);
	EXPECT_EQ(Mono, nullptr);
	TGainStage* Kept = F.Stage;
	for (const SndFormat& Bad : std::vector<SndFormat>{{1, 8, 2, 44100}, {0, 16, 2, 44100}, {1, 16, 5, 44100}})
	{
		TGainStage* Out = Kept;
		EXPECT_EQ(CreateGainStage(&Out, Bad), -1);
		EXPECT_EQ(Out, Kept);
	}

	// A work buffer that cannot be had: -1, nothing asked or written.
	FGainFixture G(1, 1, SndConstant(7));
	const INT Huge = 16 << 20; // 32 MiB of mono frames, more than the heap
	std::vector<SWORD> Big((size_t)Huge, (SWORD)0x5555);
	SndRequest BigRequest = {Huge, Big.data()};
	Produced = 9;
	CSndReportRecorder Reports;
	EXPECT_EQ(G.Stage->GetData(BigRequest, &Produced, nullptr), C_FAILED);
	EXPECT_EQ(Produced, 0);
	EXPECT_TRUE(G.Source.Asked.empty());
	EXPECT_EQ(Big[0], 0x5555);
	SndRequest Small = {4, Buffer};
	EXPECT_EQ(G.Stage->GetData(Small, &Produced, nullptr), C_OK);
	EXPECT_EQ(Buffer[3], 7);
}

TEST(SndFader, AFadeThroughTheGainStageFollowsTheCurveBlockByBlock)
{
	// 16384 mono to stereo, faded over 1 s on curve 0 from -96 to 0 dB in
	// blocks of 1000 frames (31 blocks of 32 frames, then 8 one by one).
	TTestSource Source(SND_TEST_MONO, SndConstant(16384));
	TGainStage* Gain = nullptr;
	TFader* Fader = nullptr;
	ASSERT_EQ(CreateGainStage(&Gain, SND_TEST_STEREO), 0);
	ASSERT_EQ(TFader::Create(&Fader, SND_TEST_STEREO), 0);
	Gain->AttachInput(&Source);
	Fader->AttachInput(Gain);
	Fader->SetFadeVolume(SND_DB_FLOOR);
	Fader->StartFade(0x10000, 0, 0);
	alignas(16) SWORD Buffer[2000];
	INT FramesLeft = 44100;
	bool SawHalf = false;
	for (INT Block = 0; Block < 47; Block++)
	{
		SndFixed Db = 0;
		if (FramesLeft >= 0)
		{
			const SndFixed Remaining = SND_fn_xDiv(FramesLeft, 44100);
			Db = SND_fn_xFadeValue(0x10000 - Remaining, 0, SND_DB_FLOOR, 0);
			FramesLeft -= 1000;
		}
		const SndFixed Master = SND_fn_xDbToLinear16(Db);
		const INT Q14 = (Master == 0x10000 ? 0x10000 : SND_fn_xMul(Master, 0x10000)) >> 2;
		SndRequest Request = {1000, Buffer};
		INT Produced = 0;
		ASSERT_EQ(Fader->GetData(Request, &Produced, nullptr), C_OK);
		ASSERT_EQ(Produced, 1000);
		for (INT i = 0; i < 1000; i++)
		{
			const SWORD Want = i < 992 ? RoundedGain(16384, Q14) : ShiftedGain(16384, Q14);
			ASSERT_EQ(Buffer[2 * i], Want) << "block " << Block << " frame " << i;
			ASSERT_EQ(Buffer[2 * i + 1], Want) << "block " << Block << " frame " << i;
		}
		// Halfway the linear curve is near half the level.
		if (Block == 22)
		{
			EXPECT_NEAR(Buffer[0], 8192, 1700);
			SawHalf = true;
		}
		if (Block == 46)
		{
			EXPECT_EQ(Buffer[0], 16384);
		}
	}
	EXPECT_TRUE(SawHalf);
	EXPECT_FALSE(Fader->IsFading());
	TFader::Destroy(&Fader);
	DestroyGainStage(&Gain);
}

TEST(SndFader, RestartsOffsetsHandOffAndEnds)
{
	struct FFaderFixture
	{
		TTestSource Source{SND_TEST_MONO, SndConstant(1)};
		TFader* Fader = nullptr;
		SWORD Buffer[441];
		FFaderFixture()
		{
			EXPECT_EQ(TFader::Create(&Fader, SND_TEST_MONO), 0);
			Fader->AttachInput(&Source);
		}
		~FFaderFixture() { TFader::Destroy(&Fader); }
		SndFixed Pull(INT Frames = 441)
		{
			SndRequest Request = {Frames, Buffer};
			INT Produced = 0;
			Fader->GetData(Request, &Produced, nullptr);
			return Source.Volumes.back();
		}
	};
	// A fade started during a fade goes on from the volume reached.
	{
		FFaderFixture F;
		F.Fader->SetFadeVolume(SND_DB_FLOOR);
		F.Fader->StartFade(0x10000, 0, 0);
		for (INT i = 0; i < 30; i++)
			F.Pull();
		const SndFixed Reached = F.Fader->GetCurrent();
		EXPECT_GT(Reached, -20 * 0x10000);
		F.Fader->StartFade(0x8000, 3, -40 * 0x10000);
		const SndFixed Next = F.Pull();
		EXPECT_EQ(Next, SND_fn_xFadeValue(0x10000 - SND_fn_xDiv(22050, 22050), 3, Reached, -40 * 0x10000));
		EXPECT_LE(std::abs(Next - Reached), 0x10000);
		// 22050 frames: 49 more blocks of 441 end it; the next is the target.
		for (INT i = 0; i < 49; i++)
			F.Pull();
		EXPECT_TRUE(F.Fader->IsFading());
		F.Pull();
		EXPECT_FALSE(F.Fader->IsFading());
		EXPECT_EQ(F.Pull(), -40 * 0x10000);
	}
	// A duration of 0 sets the volume at once and stops the fade; the
	// offset is added, never below the floor.
	{
		FFaderFixture F;
		F.Fader->StartFade(0x10000, 0, -30 * 0x10000);
		F.Pull();
		F.Fader->StartFade(0, 0, -12 * 0x10000);
		EXPECT_FALSE(F.Fader->IsFading());
		EXPECT_EQ(F.Pull(), -12 * 0x10000);
		F.Fader->SetVolume(-3 * 0x10000);
		EXPECT_EQ(F.Pull(), -15 * 0x10000);
		F.Fader->SetFadeVolume(-95 * 0x10000);
		EXPECT_EQ(F.Pull(), SND_DB_FLOOR);
	}
	// The fade state carries a fade to another fader, which goes on from
	// where it stood: in step with the first from then on.
	{
		FFaderFixture A, B;
		for (FFaderFixture* F : {&A, &B})
		{
			F->Fader->SetFadeVolume(-60 * 0x10000);
			F->Fader->StartFade(0x10000, 0, 0);
		}
		for (INT i = 0; i < 40; i++)
			A.Pull();
		SndFadeState State;
		A.Fader->GetFadeState(&State);
		EXPECT_EQ(State.Words[0], 44100 - 40 * 441);
		EXPECT_EQ(State.Words[1], 0);
		EXPECT_EQ(State.Words[2], 1);
		EXPECT_EQ(State.Words[3], A.Fader->GetCurrent());
		B.Fader->SetFadeState(State);
		for (INT i = 0; i < 70; i++)
			ASSERT_EQ(B.Pull(), A.Pull()) << i;
		EXPECT_FALSE(B.Fader->IsFading());
	}
	// 2 and 4 from the input finish the fader; the frames pass on.
	for (INT Code : {C_FINISHED, C_END_OF_STREAM, C_STREAM_SWITCHED})
	{
		FFaderFixture F;
		F.Source.Script = {{Code, 100}};
		SndRequest Request = {441, F.Buffer};
		INT Produced = 0;
		EXPECT_EQ(F.Fader->GetData(Request, &Produced, nullptr), Code);
		EXPECT_EQ(Produced, 100);
		EXPECT_EQ(F.Fader->IsFinished(), Code != C_STREAM_SWITCHED) << Code;
	}
	// Inputs and the factory.
	FFaderFixture F;
	TTestSource Other({SND_KIND_CODED, 16, 2, 8000}, SndConstant(0));
	EXPECT_EQ(F.Fader->AttachInput(&Other), -1);
	EXPECT_EQ(F.Fader->DetachInput(1), 0);
	EXPECT_EQ(F.Fader->ReplaceInput(&Other, 0), 1);
	TFader* Kept = F.Fader;
	TFader* Out = Kept;
	EXPECT_EQ(TFader::Create(&Out, {1, 16, 3, 44100}), -1);
	EXPECT_EQ(Out, Kept);
}
