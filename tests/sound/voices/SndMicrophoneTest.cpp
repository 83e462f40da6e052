/*
 * Checks how a source's position and velocity, a microphone and the roll-off curve become volume,
 * pan or angle, and pitch. Each test fills a parameter block, passes it to the audibility or voice
 * settings functions, and compares the fixed-point answers with values worked independently. The
 * microphones and the default roll-off are state shared by the whole program, so the fixture sets
 * both up before a test and puts the roll-off back afterwards.
 */
#include "SndVoiceFixture.h"
#include "devkit/sound/SndReportRecorder.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/voices/SndMicrophone.h"
#include "sound/tumsa/voices/SndRollOff.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"

#include <cmath>
#include <cstdlib>

namespace
{
	// Rounds to the nearest 16.16 value: 0.5 gives 32768 and -20 gives -1310720.
	SndFixed Q16(double V)
	{
		return (SndFixed)std::lround(V * 65536.0);
	}

	// The default roll-off {3, -1, 10, 29} worked in real numbers: 0 dB
	// up to 3, -20 log10(d / 3) up to 10, then the amplitude at 10 falling
	// linearly to nothing at 29, back in decibels through the amplitude
	// curve's 128 steps.
	double RollOffByHand(double D)
	{
		if (D < 3)
			return 0;
		if (D >= 29)
			return -96;
		if (D < 10)
			return -20 * std::log10(D / 3);
		// The amplitude at 10 is 3 / 10 = 0.3. At 20 it has fallen to 0.3 x 9 / 19 = 0.142, which
		// is 18.19 steps of 128; taking the next step up, 19 / 128, gives -16.57 dB. Without the
		// steps it would be -16.95, outside the 0.25 dB the test allows.
		const double AtTen = std::pow(10.0, -20 * std::log10(10.0 / 3) / 20);
		const double Amplitude = AtTen * (1 - (D - 10) / 19);
		return 20 * std::log10((std::floor(Amplitude * 128) + 1) / 128);
	}

	class FSndMicrophone : public FSndVoiceTest
	{
	protected:
		SndRollOffRecord Saved = {};

		void SetUp() override
		{
			FSndVoiceTest::SetUp();
			// Read before the next line replaces it, since TearDown restores from this copy.
			SndGetDefaultRollOff(&Saved);
			SndSetDefaultRollOff({Q16(3), SND_DISTANCE_NONE, Q16(10), Q16(29)});
			SND_fn_bInitMicrophones();
		}

		void TearDown() override
		{
			// The tests do not delete their main microphone, so the set is initialized again here.
			SND_fn_bInitMicrophones();
			SndSetDefaultRollOff(Saved);
			FSndVoiceTest::TearDown();
		}

		static Snd3DParams At(const SndVector& Where, const SndMicrophone* Microphone)
		{
			Snd3DParams P = SndDefault2DParams();
			// Keeps the pitch out of the distance checks; the Doppler test clears the flags
			// itself.
			P.Flags = SND_PARAMS_NO_DOPPLER;
			P.Position = Where;
			P.MicrophoneCount = 1;
			P.Microphones[0] = {SndMicrophoneHandle(Microphone), 1};
			return P;
		}
	};
}

TEST_F(FSndMicrophone, DistancesAndDirectionsGiveVolumePanAndAngle)
{
	const SndMicrophoneDescription Here = {{0, 0, 0}, {0, 0, 0}, {0, Q16(1), 0}, {Q16(1), 0, 0}};
	SndMicrophone* Microphone = SND_fn_pCreateMicrophone(&Here);
	ASSERT_NE(Microphone, nullptr);
	struct FSide
	{
		SndVector Axis;
		INT Pan;
		INT Angle;
	};
	// Pan runs from 0 through 64 to 128. Angles grow from +y towards +x, so -x is 270 and not -90.
	const FSide Sides[] = {{{-1, 0, 0}, 0, 270}, {{0, 1, 0}, 64, 0}, {{1, 0, 0}, 128, 90}};
	// One distance in the flat part, one on each of the two inner limits, one on the linear fall
	// and one past 29.
	for (double D : {0.5, 3.0, 10.0, 20.0, 40.0})
		for (const FSide& Side : Sides)
		{
			// Axis holds plain integers, so the product is still 16.16.
			const SndVector Where = {Side.Axis.x * Q16(D), Side.Axis.y * Q16(D), Side.Axis.z * Q16(D)};
			const Snd3DParams P = At(Where, Microphone);
			EXPECT_NEAR(SND_fn_lGetAudibility(P) / 65536.0, RollOffByHand(D), 0.25) << D;
			Snd3DOutput Out = {};
			SND_fn_vFillVoiceSettings(P, &Out, SND_OUTPUT_PAN);
			EXPECT_NEAR(Out.Volume / 65536.0, RollOffByHand(D), 0.25) << D;
			EXPECT_EQ(Out.Pan, Side.Pan) << D;
			EXPECT_EQ(Out.Pitch, SND_FIXED_ONE);
			SND_fn_vFillVoiceSettings(P, &Out, SND_OUTPUT_ANGLE);
			EXPECT_EQ(Out.Angle, Side.Angle) << D;
		}

	// A disabled entry, or none, is not heard by the microphone.
	Snd3DParams Off = At({Q16(1), 0, 0}, Microphone);
	Off.Microphones[0].Enabled = 0;
	EXPECT_EQ(SND_fn_lGetAudibility(Off), SND_DB_FLOOR);
	Off.MicrophoneCount = 0;
	EXPECT_EQ(SND_fn_lGetAudibility(Off), SND_DB_FLOOR);
	// A second, undescribed microphone changes nothing; 2D is always 0 dB.
	SndMicrophone* Quiet = SND_fn_pCreateMicrophone(nullptr);
	EXPECT_EQ(Quiet->Inactive, 1);
	EXPECT_EQ(SndMicrophoneCount(), 2);
	EXPECT_EQ(SND_fn_lGetAudibility(At({Q16(40), 0, 0}, Microphone)), SND_DB_FLOOR);
	Snd3DParams Flat = At({Q16(40), 0, 0}, Microphone);
	// The same position that gave the floor two lines up now gives 0 dB, as the 2D flag takes
	// distance out of it.
	Flat.Flags |= SND_PARAMS_2D;
	EXPECT_EQ(SND_fn_lGetAudibility(Flat), 0);
	SND_fn_vDeleteMicrophone(Quiet);
	EXPECT_EQ(SndMicrophoneCount(), 1);
}

TEST_F(FSndMicrophone, AMovingSourceGetsItsDopplerFactor)
{
	const SndMicrophoneDescription Here = {{0, 0, 0}, {0, 0, 0}, {0, Q16(1), 0}, {Q16(1), 0, 0}};
	SndMicrophone* Microphone = SND_fn_pCreateMicrophone(&Here);
	Snd3DParams P = At({Q16(5), 0, 0}, Microphone);
	P.Flags = 0;
	P.Velocity = {Q16(30), 0, 0};
	P.Pitch = Q16(0.5);
	Snd3DOutput Out = {};
	SND_fn_vFillVoiceSettings(P, &Out, SND_OUTPUT_PAN);
	// Repeats the fixed-point steps, shift included, because the comparison below is exact. R is
	// 1280 and cancels out in real numbers, leaving 1 - 30 / SND_DOPPLER_FACTOR: a source moving
	// away along x is lowered.
	const SndFixed R = Q16(5) >> 8;
	const SndFixed M = R * SND_DOPPLER_FACTOR;
	const SndFixed Factor = SND_fn_xDiv(M - SND_fn_xMul(Q16(30), R), M);
	EXPECT_EQ(Out.Pitch, SND_fn_xMul(Factor, Q16(0.5)));
	EXPECT_LT(Out.Pitch, Q16(0.5));
	P.Flags = SND_PARAMS_NO_DOPPLER;
	SND_fn_vFillVoiceSettings(P, &Out, SND_OUTPUT_PAN);
	EXPECT_EQ(Out.Pitch, Q16(0.5));
}

TEST_F(FSndMicrophone, WithoutAMicrophoneTheFallbackIsReportedOnce)
{
	CSndReportRecorder Recorder;
	const char* Text = "You should define a microphone to play a 3D Sound";
	Snd3DParams P = SndDefault2DParams();
	P.Flags = 0;
	// Volume, pan and pitch all differ from the fallback's 0, 64 and 1.0, so the checks below show
	// that the block's own values are not used.
	P.Volume = Q16(-20);
	P.Pan = 10;
	P.Pitch = Q16(2);
	P.Position = {Q16(7), 0, 0};
	Snd3DOutput Out = {};
	// The report comes once in a program's run: a fresh run of this test
	// alone counts it exactly.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			CSndReportRecorder Fresh;
			Snd3DOutput Again = {};
			SND_fn_vFillVoiceSettings(P, &Again, SND_OUTPUT_PAN);
			SND_fn_vFillVoiceSettings(P, &Again, SND_OUTPUT_PAN);
			std::exit(Fresh.Count(8, Text) == 1 ? 0 : 1);
		},
		testing::ExitedWithCode(0), "");
	SND_fn_vFillVoiceSettings(P, &Out, SND_OUTPUT_PAN);
	const int First = Recorder.Count(8, Text);
	// Either 0 or 1 in this process, depending on whether an earlier call made the report; the
	// second call must add nothing.
	EXPECT_LE(First, 1);
	SND_fn_vFillVoiceSettings(P, &Out, SND_OUTPUT_PAN);
	EXPECT_EQ(Recorder.Count(8, Text), First);
	EXPECT_EQ(Out.Volume, 0);
	EXPECT_EQ(Out.Pan, 64);
	EXPECT_EQ(Out.Pitch, SND_FIXED_ONE);
	// Audibility answers the floor here although the voice settings fall back to full volume.
	EXPECT_EQ(SND_fn_lGetAudibility(P), SND_DB_FLOOR);
}

TEST_F(FSndMicrophone, VoiceSettingsOfResources)
{
	// Multichannel samples and 2D blocks in angle mode take the pan mode; a
	// multichannel resource whose word at +16 is 0 is centred.
	SndResource Stereo = {};
	Stereo.Type = SND_RESOURCE_SAMPLE;
	Stereo.Sample.Channels = 2;
	Snd3DParams P = SndDefault2DParams();
	P.Pan = 20;
	Snd3DOutput Out = {};
	SND_fn_vFillVoiceSettingsForResource(P, &Out, SND_OUTPUT_ANGLE, &Stereo);
	EXPECT_EQ(Out.Mode, SND_OUTPUT_PAN);
	EXPECT_EQ(Out.Pan, 64);
	// Length is the word in question: once it is not 0, the block's pan of 20 is kept.
	Stereo.Length = 1;
	SND_fn_vFillVoiceSettingsForResource(P, &Out, SND_OUTPUT_ANGLE, &Stereo);
	EXPECT_EQ(Out.Pan, 20);
	SndResource Mono = Stereo;
	Mono.Sample.Channels = 1;
	Out = {};
	SND_fn_vFillVoiceSettingsForResource(P, &Out, SND_OUTPUT_ANGLE, &Mono);
	EXPECT_EQ(Out.Mode, SND_OUTPUT_PAN); // a 2D block
	P.Flags = 0;
	SND_fn_vFillVoiceSettingsForResource(P, &Out, SND_OUTPUT_ANGLE, &Mono);
	EXPECT_EQ(Out.Mode, SND_OUTPUT_ANGLE);
	// Relies on the call before it having left the angle mode in Out.
	SND_fn_vFillVoiceSettings(P, &Out, 7); // an unknown mode keeps the last
	EXPECT_EQ(Out.Mode, SND_OUTPUT_ANGLE);
}
