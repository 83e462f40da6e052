/*
 * Checks the arithmetic that turns a source's position and speed into level, pitch ratio and pan,
 * mostly against values worked out apart from the code under test. Quantities are 16.16 fixed
 * point: Fx makes them from doubles and Db turns levels back for the checks that allow a
 * tolerance. The default roll-off outlives a single test, so a test that changes it must put the
 * old record back, or the start values expected elsewhere no longer hold.
 */
#include "devkit/sound/SndReportRecorder.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/events/SndPlayback.h"
#include "sound/tumsa/voices/SndPanLaw.h"
#include "sound/tumsa/voices/SndResource.h"
#include "sound/tumsa/voices/SndRollOff.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
	// Rounds to the nearest 1/65536, so Fx(0.5) is 0x8000.
	SndFixed Fx(double V)
	{
		return (SndFixed)std::lround(V * 65536.0);
	}

	double Db(SndFixed V)
	{
		return V / 65536.0;
	}

	// Restores the default roll-off a test changed.
	struct FDefaultRollOffGuard
	{
		SndRollOffRecord Saved;
		// Reading on construction and writing back on destruction restores the record even when a
		// failed ASSERT leaves the test early.
		FDefaultRollOffGuard() { SndGetDefaultRollOff(&Saved); }
		~FDefaultRollOffGuard() { SndSetDefaultRollOff(Saved); }
	};
}

TEST(SndResource, ChannelCountByType)
{
	SndResource R = {};
	EXPECT_EQ(SND_fn_lGetResourceChannelCount(nullptr), 0);
	R.Type = SND_RESOURCE_SAMPLE;
	R.Sample.Channels = 2;
	EXPECT_EQ(SND_fn_lGetResourceChannelCount(&R), 2);
	// Cleared between types, so a count left by the previous type cannot answer for the next.
	R = {};
	R.Type = SND_RESOURCE_MULTITRACK;
	R.MultiTrack.Channels = 6;
	EXPECT_EQ(SND_fn_lGetResourceChannelCount(&R), 6);
	R = {};
	R.Type = SND_RESOURCE_FORMAT_BLOCK;
	R.FormatBlock.Channels = 1;
	EXPECT_EQ(SND_fn_lGetResourceChannelCount(&R), 1);
	// R is not cleared here: FormatBlock.Channels still holds 1, so the 0 must come from the type.
	R.Type = SND_RESOURCE_SILENCE;
	EXPECT_EQ(SND_fn_lGetResourceChannelCount(&R), 0);
}

TEST(SndRollOff, DefaultsAndTheInverseDistanceLaw)
{
	SndRollOffRecord Start;
	SndGetDefaultRollOff(&Start);
	EXPECT_EQ(Start.Saturation, 0x8000);
	EXPECT_EQ(Start.Clamp, SND_DISTANCE_NONE);
	EXPECT_EQ(Start.Transition, SND_DISTANCE_NONE);
	EXPECT_EQ(Start.Inaudible, SND_DISTANCE_NONE);

	// 0.25 lies inside the saturation distance of 0.5 and loses nothing; 2.0 is a ratio of 4, and
	// 20 log10(1/4) is about -12 dB.
	EXPECT_EQ(SND_fn_lGetDefaultDistanceAttenuation(Fx(0.25)), 0);
	EXPECT_NEAR(Db(SND_fn_lGetDefaultDistanceAttenuation(Fx(2.0))), -12.0, 0.1);

	// Each doubling of the ratio costs about 6 dB along all four segments;
	// beyond them the line takes over.
	struct FCase
	{
		double Ratio;
		double Expected;
		double Tolerance;
	};
	// At a ratio of 1000 the line gives -34.76 - 39.27 = -74.03 dB. At 4000 it would give -178.3,
	// so the answer is held at -96 exactly, with no tolerance.
	const FCase Cases[] = {
		{1.0, 0.0, 0.01},
		{2.0, -6.02, 0.15},
		{8.0, -18.06, 0.15},
		{30.0, -29.54, 0.15},
		{100.0, -40.0, 0.15},
		{250.0, -47.96, 0.15},
		{1000.0, -0.0347595 * 1000 - 39.26689, 0.01},
		{4000.0, -96.0, 0.0},
	};
	for (const FCase& C : Cases)
		EXPECT_NEAR(Db(SND_fn_lGetInverseDistanceAttenuation(Fx(C.Ratio / 2), Fx(0.5))), C.Expected, C.Tolerance) << C.Ratio;
}

TEST(SndRollOff, ClampTransitionAndDefaults)
{
	FDefaultRollOffGuard Guard;
	// Saturation 1 and clamp 10: the level falls to about -20 dB at 10 and stays there, so 30
	// answers the same as 10.
	const SndRollOffRecord Clamped = {Fx(1), Fx(10), SND_DISTANCE_NONE, SND_DISTANCE_NONE};
	const SndFixed AtTen = SND_fn_lGetDistanceAttenuation(Fx(10), Clamped);
	EXPECT_NEAR(Db(AtTen), -19.93, 0.05);
	EXPECT_EQ(SND_fn_lGetDistanceAttenuation(Fx(30), Clamped), AtTen);

	// From the transition at 10 the level fades to the floor, reached at 20 and kept beyond it.
	const SndRollOffRecord Linear = {Fx(1), SND_DISTANCE_NONE, Fx(10), Fx(20)};
	EXPECT_EQ(SND_fn_lGetDistanceAttenuation(Fx(20), Linear), SND_DB_FLOOR);
	EXPECT_EQ(SND_fn_lGetDistanceAttenuation(Fx(25), Linear), SND_DB_FLOOR);
	// The fade is linear in gain, not in dB. 15 is midway from 10 to 20, so the gain is half of
	// that just before the transition: about -20 dB becomes -26.
	const double Half = 20 * std::log10(std::pow(10.0, Db(SND_fn_lGetDistanceAttenuation(Fx(9.99), Linear)) / 20) / 2);
	EXPECT_NEAR(Db(SND_fn_lGetDistanceAttenuation(Fx(15), Linear)), Half, 0.8);

	// Words of -2 take the default's.
	SndSetDefaultRollOff({Fx(3), SND_DISTANCE_NONE, Fx(10), Fx(29)});
	const SndRollOffRecord FromDefault = {SND_DISTANCE_DEFAULT, SND_DISTANCE_DEFAULT, SND_DISTANCE_DEFAULT, SND_DISTANCE_DEFAULT};
	// One distance for each stretch of the default: inside saturation, on it, on the transition,
	// within the fade, and past the inaudible distance of 29.
	for (double D : {0.5, 3.0, 10.0, 20.0, 40.0})
		EXPECT_EQ(SND_fn_lGetDistanceAttenuation(Fx(D), FromDefault), SND_fn_lGetDefaultDistanceAttenuation(Fx(D))) << D;
	EXPECT_EQ(SND_fn_lGetDefaultDistanceAttenuation(Fx(2.9)), 0);
	EXPECT_EQ(SND_fn_lGetDefaultDistanceAttenuation(Fx(40)), SND_DB_FLOOR);

	CSndReportRecorder Recorder;
	// A saturation of 0 cannot divide the distance: the answer is the floor, with one report.
	EXPECT_EQ(SND_fn_lGetDistanceAttenuation(Fx(1), {0, SND_DISTANCE_NONE, SND_DISTANCE_NONE, SND_DISTANCE_NONE}), SND_DB_FLOOR);
	EXPECT_EQ(Recorder.Count(30, "\nDistSatur must be greater than 0.\n)"), 1);
}

TEST(SndRollOff, DopplerAndPositionBytes)
{
	const SndVector Mic = {0, 0, 0};
	const SndVector Still = {0, 0, 0};
	const SndVector Source = {Fx(10), 0, 0};
	EXPECT_EQ(SND_fn_lGetPlaneRatio(Source, Still, Mic, Still), SND_FIXED_ONE);
	// The source sits on the microphone, so there is no direction to measure its speed along, and
	// the ratio stays 1 although it moves.
	EXPECT_EQ(SND_fn_lGetPlaneRatio(Mic, {Fx(5), 0, 0}, Mic, Still), SND_FIXED_ONE);

	// The formula worked by hand: r = (10 / 256, 0, 0), d = |r|.
	const SndFixed R = Fx(10) >> 8;
	const SndFixed M = R * SND_DOPPLER_FACTOR;
	const SndVector Away = {Fx(20), 0, 0};
	const SndFixed A = SND_fn_xMul(Away.x, R);
	EXPECT_EQ(SND_fn_lGetPlaneRatio(Source, Away, Mic, Still), SND_fn_xDiv(M - A, M));
	EXPECT_LT(SND_fn_lGetPlaneRatio(Source, Away, Mic, Still), SND_FIXED_ONE);
	EXPECT_GT(SND_fn_lGetPlaneRatio(Source, {-Fx(20), 0, 0}, Mic, Still), SND_FIXED_ONE);

	const SndVector Front = {0, Fx(1), 0};
	const SndVector Right = {Fx(1), 0, 0};
	struct FCase
	{
		SndVector Where;
		INT Pan;
		INT FrontBack;
	};
	// Pan runs from 0 at the left over 64 to 128 at the right, front-back from 0 ahead to 128
	// behind. A source at the microphone has no direction and takes 64 for both.
	const FCase Cases[] = {
		{{Fx(3), 0, 0}, 128, 64},
		{{-Fx(3), 0, 0}, 0, 64},
		{{0, Fx(3), 0}, 64, 0},
		{{0, -Fx(3), 0}, 64, 128},
		{{0, 0, 0}, 64, 64},
	};
	for (const FCase& C : Cases)
	{
		EXPECT_EQ(SND_fn_lGetPanFromDirection(C.Where, Mic, Front, Right), C.Pan);
		EXPECT_EQ(SND_fn_lGetMirroredPanFromDirection(C.Where, Mic, Front), C.FrontBack);
	}
}

// Oblique sources: the pan and the front-back byte of the length's
// formula, 64 + (g / 256) x 128 / (2L / 256) with g the shifted dot
// product and L the true length (worked out by hand; an approximate length
// is several steps off on the diagonals).
TEST(SndRollOff, ObliqueSourcesPanByTheirTrueLength)
{
	const SndVector Front = {0, Fx(1), 0};
	const SndVector Right = {Fx(1), 0, 0};
	struct FCase
	{
		double X, Y, Z;
		INT Pan;
		INT FrontBack;
	};
	// For (3, 4, 0) L is 5: the pan is 64 + 64 x 3/5 = 64 + 38.4, giving 102, and the front-back
	// byte is 64 - 51.2, giving 13. The fraction of the offset is dropped toward zero before 64 is
	// added, hence 13 and not 12.
	const FCase Cases[] = {
		{3, 4, 0, 102, 13},
		{1, 1, 0, 109, 19},
		{-2, 1, 0, 7, 36},
		{5, -5, 5, 100, 100},
		{1, 1, 1, 100, 28},
		{10, 3, -7, 114, 49},
		{-0.5, 2, 0.25, 49, 3},
		{30, -40, 0, 102, 115},
	};
	for (const FCase& C : Cases)
	{
		const SndVector Where = {Fx(C.X), Fx(C.Y), Fx(C.Z)};
		EXPECT_EQ(SND_fn_lGetPanFromDirection(Where, {0, 0, 0}, Front, Right), C.Pan) << C.X << ", " << C.Y << ", " << C.Z;
		EXPECT_EQ(SND_fn_lGetMirroredPanFromDirection(Where, {0, 0, 0}, Front), C.FrontBack) << C.X << ", " << C.Y << ", " << C.Z;
	}
	// Relative to a microphone away from the origin.
	const SndVector Mic = {Fx(100), Fx(-50), Fx(7)};
	// The offset from Mic is (3, 4, 0) again, so the pan must match the first case.
	EXPECT_EQ(SND_fn_lGetPanFromDirection({Fx(103), Fx(-46), Fx(7)}, Mic, Front, Right), 102);
}

TEST(SndPanLaw, StereoVolumesAnglesAndSteps)
{
	EXPECT_EQ(SndPanTable(0), -100 * 65536);
	EXPECT_EQ(SndPanTable(64), 0);
	EXPECT_EQ(SndPanTable(128), 0);
	EXPECT_NEAR(Db(SndPanTable(32)), -6.0206, 0.001);

	SndFixed L = 1, Rt = 1;
	SND_fn_vGetStereoVolumes(Fx(-6), 64, &L, &Rt);
	EXPECT_EQ(L, Fx(-6));
	EXPECT_EQ(Rt, Fx(-6));
	// The table's -100 dB for the far side comes out as SND_DB_FLOOR.
	SND_fn_vGetStereoVolumes(0, 0, &L, &Rt);
	EXPECT_EQ(L, 0);
	EXPECT_EQ(Rt, SND_DB_FLOOR);
	SND_fn_vGetStereoVolumes(Fx(-6), 32, &L, &Rt);
	EXPECT_EQ(L, Fx(-6));
	EXPECT_EQ(Rt, Fx(-6) + SndPanTable(32));
	// A pan byte beyond the table counts as its end.
	SND_fn_vGetStereoVolumes(0, 255, &L, &Rt);
	EXPECT_EQ(L, SND_DB_FLOOR);
	EXPECT_EQ(Rt, 0);
	SND_fn_vGetStereoVolumes(0, 64, nullptr, &Rt);

	EXPECT_NEAR(SND_fn_fGetLeftPanGain(0), std::sqrt(0.5), 1e-6);
	EXPECT_NEAR(SND_fn_fGetRightPanGain(0), std::sqrt(0.5), 1e-6);
	EXPECT_NEAR(SND_fn_fGetLeftPanGain(90), 0.0, 1e-6);
	EXPECT_NEAR(SND_fn_fGetRightPanGain(90), 1.0, 1e-6);
	// One more turn flips the sign, as with a function of half the angle: 400 is 40 + 360. The
	// gains therefore repeat after 720 degrees, not 360.
	EXPECT_FLOAT_EQ(SND_fn_fGetLeftPanGain(400), -SND_fn_fGetLeftPanGain(40));
	EXPECT_FLOAT_EQ(SND_fn_fGetRightPanGain(719), -SND_fn_fGetRightPanGain(359));

	struct FStep
	{
		INT Current, Target, Expected;
	};
	// The step picks Target or Target + 360, whichever is nearer to Current on a circle of 720
	// degrees, so no step exceeds 180. From 10 to 350 the answer is 710, 20 degrees back through
	// 0; from 710 to 20 it is 20, 30 degrees forward.
	const FStep Steps[] = {
		{0, 90, 90},
		{90, 0, 0},
		{10, 350, 710},
		{350, 10, 370},
		{370, 20, 380},
		{710, 20, 20},
		{200, 10, 370},
		{0, 270, 630},
	};
	for (const FStep& S : Steps)
		EXPECT_EQ(SND_fn_lStepAngle(S.Current, S.Target), S.Expected) << S.Current << " -> " << S.Target;
}

// The stored default: -2 takes the start value of its word, a background
// nearer than the saturation distance is kept as none; the renderer's copy
// follows, and its attenuation with it.
TEST(SndRollOff, StoredDefaultsTakeTheirRules)
{
	FDefaultRollOffGuard Guard;
	// The stored default is saved apart from the renderer's copy, which the guard holds.
	SndRollOffRecord Saved;
	SND_fn_vGetDistanceSaturation(&Saved);
	const struct
	{
		const char* Name;
		SndRollOffRecord Given, Stored;
	} Cases[] = {
		{"all -2", {-2, -2, -2, -2}, {0x8000, -1, -1, -1}},
		{"background below saturation", {Fx(1), Fx(0.5), -1, -1}, {Fx(1), -1, -1, -1}},
		{"background kept", {Fx(1), Fx(10), -2, Fx(20)}, {Fx(1), Fx(10), -1, Fx(20)}},
	};
	for (const auto& C : Cases)
	{
		SND_fn_vSetDistanceSaturation(C.Given);
		SndRollOffRecord Got;
		SND_fn_vGetDistanceSaturation(&Got);
		EXPECT_EQ(Got.Saturation, C.Stored.Saturation) << C.Name;
		EXPECT_EQ(Got.Clamp, C.Stored.Clamp) << C.Name;
		EXPECT_EQ(Got.Transition, C.Stored.Transition) << C.Name;
		EXPECT_EQ(Got.Inaudible, C.Stored.Inaudible) << C.Name;
	}
	SND_fn_vSetDistanceSaturation({Fx(1), Fx(0.5), -1, -1});
	// A ratio of 4 gives -12 dB; a clamp kept at 0.5 would have held the level at 0.
	EXPECT_NEAR(Db(SND_fn_lGetDefaultDistanceAttenuation(Fx(4))), -12.0, 0.1) << "no background at 0.5";

	// A transition distance nearer than the saturation distance: the law
	// at a ratio below 1 answers 0 dB, so the line starts at full level.
	const SndRollOffRecord Near = {Fx(4), SND_DISTANCE_NONE, Fx(2), Fx(20)};
	EXPECT_EQ(SND_fn_lGetInverseDistanceAttenuation(Fx(2), Fx(4)), 0);
	// 5 is 3 of the 18 units from 2 to 20, so the gain is 1 - 3/18 = 0.83, about -1.6 dB.
	EXPECT_NEAR(Db(SND_fn_lGetDistanceAttenuation(Fx(5), Near)), 20 * std::log10(1 - 3.0 / 18), 0.3);
	// Reached because the checks above are EXPECTs; an ASSERT returning early would leave the
	// stored default changed.
	SND_fn_vSetDistanceSaturation(Saved);
}
