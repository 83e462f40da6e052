// Texture-coordinate modifiers: the matrices at a table of times, the
// coordinate sets they need, and finite answers where a rate, scale or
// size of 0 would divide by zero.
#include "core/base/Random.h"
#include "engine/render/BitmapMaterial.h"
#include "engine/render/TexModifiers.h"
#include "tests/engine/render/MaterialFixture.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
	// Every test gets a fresh package and a picture of 256 x 64. The sides differ so that an
	// offset or centre divided by the wrong side shows up as a wrong entry.
	struct TexModifiers : public testing::Test
	{
		UPackage* Pkg = nullptr;
		UProxyBitmapMaterial* Pic = nullptr;
		void SetUp() override
		{
			Pkg = StartMaterialTest();
			Pic = NewMaterial<UProxyBitmapMaterial>(Pkg);
			Pic->USize = 256;
			Pic->VSize = 64;
		}
		void TearDown() override { StopMaterialTest(); }
		// The modifier is created in the test's package and bound to Inner. Null is allowed, as
		// the environment map test uses it.
		template<class T> T* Over(UMaterial* Inner)
		{
			T* M = NewMaterial<T>(Pkg);
			M->Material = Inner;
			return M;
		}
	};

	// Entries that a test names: row, column, value.
	struct FEntry
	{
		INT Row, Col;
		FLOAT Value;
	};

	// Every entry of M is finite; the named ones are as given, the others
	// those of the identity. One rotation unit moves an entry by about
	// 1e-4: the tolerance allows for an angle truncated one unit short.
	void ExpectMatrix(const FMatrix* M, std::initializer_list<FEntry> Named, const char* What)
	{
		// A fatal assertion leaves only this helper, and the calling test goes on with its next
		// line. Here it keeps the loops from reading through null.
		ASSERT_NE(M, nullptr) << What;
		FMatrix Want = IdentityMatrix;
		for (const FEntry& E : Named)
			Want.M[E.Row][E.Col] = E.Value;
		for (INT i = 0; i < 4; i++)
			for (INT j = 0; j < 4; j++)
			{
				EXPECT_TRUE(std::isfinite(M->M[i][j])) << What << " [" << i << "][" << j << "]";
				EXPECT_NEAR(M->M[i][j], Want.M[i][j], 2e-4f) << What << " [" << i << "][" << j << "]";
			}
	}

	void ExpectAllFinite(const FMatrix* M, const char* What)
	{
		// A null matrix passes: callers ask only that a matrix, if there is one, holds no infinity
		// or NaN.
		if (!M)
			return;
		for (INT i = 0; i < 4; i++)
			for (INT j = 0; j < 4; j++)
				EXPECT_TRUE(std::isfinite(M->M[i][j])) << What << " [" << i << "][" << j << "]";
	}
}

TEST_F(TexModifiers, PannerMatricesAtATableOfTimes)
{
	UTexPanner* P = Over<UTexPanner>(Pic);
	P->ScrollRate = 0.5f;
	// The picture moves Time * ScrollRate along the direction, and each component is then wrapped
	// into 0..1 by itself. 3 s give 1.5, so 0.5. With yaw 8192, 1 s gives (0.3536, -0.3536), and V
	// wraps to 1 - 0.3536 = 0.6464.
	const struct
	{
		FRotator Direction;
		FLOAT Time;
		FLOAT DU, DV;
	} Cases[] = {
		{FRotator(0, 0, 0), 0.5f, 0.25f, 0.f},
		{FRotator(0, 0, 0), 2.f, 0.f, 0.f},
		{FRotator(0, 0, 0), -0.5f, 0.75f, 0.f}, // frac(-0.25)
		{FRotator(0, 0, 0), 3.f, 0.5f, 0.f},
		// Yaws of an eighth of a turn either way: the X axis seen from the
		// turned frame.
		{FRotator(0, -8192, 0), 1.f, 0.3535534f, 0.3535534f},
		{FRotator(0, 8192, 0), 1.f, 0.3535534f, 0.6464466f},
	};
	for (const auto& C : Cases)
	{
		P->ScrollDirection = C.Direction;
		ExpectMatrix(P->GetMatrix(C.Time), {{2, 0, C.DU}, {2, 1, C.DV}}, "panner");
	}
}

TEST_F(TexModifiers, TriggeredModifiersRunFromTheirTrigger)
{
	UTexPannerTriggered* P = Over<UTexPannerTriggered>(Pic);
	P->ScrollRate = 0.25f;
	P->StopAfter = 0.5f; // two seconds of scrolling
	// A negative TriggeredTime stands for a trigger that has not fired, so 7 s must not scroll
	// anything.
	P->TriggeredTime = -1.f;
	ExpectMatrix(P->GetMatrix(7.f), {}, "not triggered: the position of time 0");
	P->TriggeredTime = 10.f;
	// The run lasts StopAfter / ScrollRate = 2 s from the trigger at 10. Forward, 11.5 is 1.5 s in
	// and gives 1.5 * 0.25 = 0.375; from 12 on the offset holds at 0.5. Reversed, the time left
	// counts: 1 s at 11 gives 0.25, and it holds at 0 once the run is over.
	const struct
	{
		bool Reverse;
		FLOAT Time, DU;
	} Cases[] = {
		{false, 11.f, 0.25f},
		{false, 11.5f, 0.375f},
		{false, 20.f, 0.5f},
		{true, 10.f, 0.5f},
		{true, 11.f, 0.25f},
		{true, 30.f, 0.f},
	};
	for (const auto& C : Cases)
	{
		P->TriggerFlags = C.Reverse ? UTexPannerTriggered::bReverse : 0;
		ExpectMatrix(P->GetMatrix(C.Time), {{2, 0, C.DU}}, C.Reverse ? "reversed" : "forward");
	}
	// A rate of 0 has no duration: the panner stays at time 0.
	P->ScrollRate = 0.f;
	// The reversed direction starts from the duration, so this is where StopAfter / 0 would reach
	// the matrix.
	P->TriggerFlags = UTexPannerTriggered::bReverse;
	ExpectMatrix(P->GetMatrix(12.f), {}, "rate 0");

	UTexOscillatorTriggered* O = Over<UTexOscillatorTriggered>(Pic);
	// Mode 4 leaves V as it is, but the V rate still counts towards the duration: 1 / 0.5 = 2 s.
	O->UOscMode = 0;
	O->VOscMode = 4;
	O->UOscRate = 0.25f;
	O->VOscRate = 0.5f;
	O->UOscAmplitude = 1.f;
	O->StopAfter = 1.f; // two seconds at the larger rate
	O->TriggeredTime = 0.f;
	ExpectMatrix(O->GetMatrix(1.f), {{2, 0, 1.f}}, "triggered oscillator at a quarter period");
	// Without the stop, 9 s would be 2.25 periods of U, a sine of 1. Held at 2 s it is half a
	// period, a sine of about 0.
	ExpectMatrix(O->GetMatrix(9.f), {{2, 0, sinf(0.5f * 6.283185f)}}, "stopped after its duration");
	O->UOscRate = O->VOscRate = 0.f;
	ExpectMatrix(O->GetMatrix(9.f), {}, "rates of 0");
}

TEST_F(TexModifiers, RotatorMatricesBySpinningAndSwinging)
{
	UTexRotator* R = Over<UTexRotator>(Pic);
	R->RotationType = 0;
	R->Rotation = FRotator(0, 16384, 0);
	// R(0, quarter turn, 0): rows (0, 1), (-1, 0).
	ExpectMatrix(R->GetMatrix(5.f), {{0, 0, 0.f}, {0, 1, 1.f}, {1, 0, -1.f}, {1, 1, 0.f}}, "fixed quarter turn");
	R->RotationType = 1; // spinning: a quarter turn a second
	// Type 1 multiplies Rotation by the time: 2 * 16384 = 32768 units, half of the 65536 in a
	// turn.
	ExpectMatrix(R->GetMatrix(2.f), {{0, 0, -1.f}, {1, 1, -1.f}}, "two quarter turns");
	ExpectMatrix(R->GetMatrix(4.f), {}, "a whole turn");
	// About the centre texel (128, 32) of the 256 x 64 picture: the centre
	// stays where it is.
	R->UCenter = 128.f;
	R->VCenter = 32.f;
	// The centre is c = (128 / 256, 32 / 64) = (0.5, 0.5). The half turn takes it to (-0.5, -0.5),
	// so an offset of 1 on both axes brings it back.
	ExpectMatrix(R->GetMatrix(2.f), {{0, 0, -1.f}, {1, 1, -1.f}, {2, 0, 1.f}, {2, 1, 1.f}}, "half turn about the centre");
	R->UCenter = R->VCenter = 0.f;

	R->RotationType = 2; // swinging
	R->Rotation = FRotator(0, 0, 0);
	// 65535 units a second is one sine cycle a second. At 0.25 s the phase is 16383.75, the sine
	// is about 1, and the yaw reaches the amplitude of a quarter turn; at 0.5 s the sine is about
	// 0.
	R->OscillationRate = FRotator(0, 65535, 0);
	R->OscillationAmplitude = FRotator(0, 16384, 0);
	R->OscillationPhase = FRotator(0, 0, 0);
	ExpectMatrix(R->GetMatrix(0.25f), {{0, 0, 0.f}, {0, 1, 1.f}, {1, 0, -1.f}, {1, 1, 0.f}}, "swing at its peak");
	ExpectMatrix(R->GetMatrix(0.5f), {}, "swing through the middle");

	// Legacy stored form.
	R->RotationType = 0;
	// The type goes back to 0 first, so the 1 read below can only come from PostLoad converting
	// the flag.
	R->RotatorFlags = UTexRotator::bLegacyRotating;
	R->PostLoad();
	EXPECT_EQ(R->RotationType, 1);
	EXPECT_EQ(R->RotatorFlags & UTexRotator::bLegacyRotating, 0u);

	UVariableTexRotator* V = Over<UVariableTexRotator>(Pic);
	// A quarter turn plus a whole one must give the quarter turn's matrix, whatever the time
	// passed in.
	V->Rotation = FRotator(0, 16384 + 65536, 0);
	ExpectMatrix(V->GetMatrix(99.f), {{0, 0, 0.f}, {0, 1, 1.f}, {1, 0, -1.f}, {1, 1, 0.f}}, "variable rotator");
}

TEST_F(TexModifiers, ScalerAndOscillatorMatrices)
{
	UTexScaler* S = Over<UTexScaler>(Pic);
	// Scales divide, giving 1 / 2 and 1 / 0.5. Offsets are in texels and are divided by the
	// picture's size only, 64 / 256 and 16 / 64, not by the scale as well.
	S->UScale = 2.f;
	S->VScale = 0.5f;
	S->UOffset = 64.f;
	S->VOffset = 16.f;
	ExpectMatrix(S->GetMatrix(3.f), {{0, 0, 0.5f}, {1, 1, 2.f}, {2, 0, 0.25f}, {2, 1, 0.25f}}, "scaler");

	UTexOscillator* O = Over<UTexOscillator>(Pic);
	O->UOscRate = 1.f;
	O->VOscRate = 1.f;
	O->UOscAmplitude = 0.5f;
	O->VOscAmplitude = 0.25f;
	// Mode 1 scales by 1 + amplitude * sine: at a quarter period 1 + 0.5 = 1.5. Mode 0 moves by
	// amplitude * sine. Mode 2 climbs over a quarter sine and drops back at each whole period:
	// just under the peak at 0.999, the identity at 1.
	const struct
	{
		BYTE UMode, VMode;
		FLOAT Time;
		std::initializer_list<FEntry> Want;
	} Cases[] = {
		{1, 4, 0.25f, {{0, 0, 1.5f}}},
		{1, 4, 0.5f, {{0, 0, 1.f}}},
		{0, 0, 0.25f, {{2, 0, 0.5f}, {2, 1, 0.25f}}},
		{0, 0, 0.75f, {{2, 0, -0.5f}, {2, 1, -0.25f}}},
		{2, 2, 0.5f, {{0, 0, 1.f + 0.5f * 0.7071068f}, {1, 1, 1.f + 0.25f * 0.7071068f}}},
		{2, 4, 0.999f, {{0, 0, 1.f + 0.5f * sinf(0.999f * 1.5707963f)}}},
		{2, 4, 1.f, {}},
	};
	for (const auto& C : Cases)
	{
		O->UOscMode = C.UMode;
		O->VOscMode = C.VMode;
		ExpectMatrix(O->GetMatrix(C.Time), C.Want, "oscillator");
	}
}

TEST_F(TexModifiers, JitterDrawsOnlyAfterAPeriodPastItsMark)
{
	UTexOscillator* O = Over<UTexOscillator>(Pic);
	O->UOscMode = 3;
	O->VOscMode = 3;
	O->UOscRate = 1.f;
	O->VOscRate = 2.f;
	O->UOscAmplitude = 1.f;
	O->VOscAmplitude = 1.f;
	// A fixed seed makes the draw repeatable, since the test needs one strictly between 0 and 1.
	SeedRandom(1);
	O->GetMatrix(0.5f);
	EXPECT_EQ(O->UJitter, 0.f) << "the first call only sets the mark";
	EXPECT_EQ(O->UJitterMark, 0.f);
	O->GetMatrix(1.5f);
	EXPECT_EQ(O->UJitterMark, 1.f) << "a mark below 1 is set again";
	// With a U rate of 1 the phase equals the time. 2 - 1 is exactly one period, which is not
	// enough; 2.75 - 1 = 1.75 is, so the next call draws and moves the mark to 2.
	O->GetMatrix(2.f);
	EXPECT_EQ(O->UJitter, 0.f) << "not more than one period past the mark";
	const FMatrix* M = O->GetMatrix(2.75f);
	EXPECT_GT(O->UJitter, 0.f);
	EXPECT_LT(O->UJitter, 1.f);
	EXPECT_EQ(O->UJitterMark, 2.f);
	EXPECT_EQ(M->M[2][0], O->UJitter);
	EXPECT_EQ(M->M[2][1], O->VJitter) << "V follows its own mark";
	O->PostEditChange();
	EXPECT_EQ(O->UJitterMark, 0.f);
	EXPECT_EQ(O->VJitterMark, 0.f);
}

TEST_F(TexModifiers, VariablePannerIntegratesItsRate)
{
	// The panner keeps its offset and last time between calls, so the order of these calls
	// matters. At 2 s it adds 0.25 to the 0.5 it holds; rate times time would give 0.5 and make
	// the picture jump.
	UVariableTexPanner* P = Over<UVariableTexPanner>(Pic);
	P->ScrollRate = 0.5f;
	ExpectMatrix(P->GetMatrix(1.f), {{2, 0, 0.5f}}, "first second");
	P->ScrollRate = 0.25f;
	ExpectMatrix(P->GetMatrix(2.f), {{2, 0, 0.75f}}, "a rate changed without a jump");
	ExpectMatrix(P->GetMatrix(3.f), {{2, 0, 0.f}}, "wrapped");
	ExpectMatrix(P->GetMatrix(1.f), {}, "time going backwards restarts at offset 0");
	// The step back left the last time at 1, so one second at -0.25 follows. The result stays
	// -0.25, where the plain panner would wrap it to 0.75.
	P->ScrollRate = -0.25f;
	ExpectMatrix(P->GetMatrix(2.f), {{2, 0, -0.25f}}, "the remainder keeps the sign");
}

TEST_F(TexModifiers, CoordinateSourcesAndTheSetsTheyNeed)
{
	UTexCoordSource* S = Over<UTexCoordSource>(Pic);
	// Channels are clamped to 0..7 when edited. The picture itself needs set 0, hence the 1 in the
	// mask: channel 7 gives 1 | 128 = 129, and channel 0 gives just 1.
	const struct
	{
		INT Channel, Stored;
	} Channels[] = {{9, 7}, {-3, 0}, {2, 2}};
	for (const auto& C : Channels)
	{
		S->SourceChannel = C.Channel;
		S->PostEditChange();
		EXPECT_EQ(S->SourceChannel, C.Stored);
		EXPECT_EQ(S->CoordSource, C.Stored);
		EXPECT_EQ(S->RequiredUVSets(), 1 | (1 << C.Stored));
		EXPECT_EQ(S->GetMatrix(1.f), nullptr);
	}
	UTexEnvMap* E = Over<UTexEnvMap>(nullptr);
	E->CoordSource = 3;
	E->EnvMapType = 5;
	EXPECT_EQ(E->GetMatrix(0.f), nullptr);
	EXPECT_EQ(E->CoordSource, 3) << "other types leave the source";
	// GetMatrix sets the source as a side effect, so it has to run before CoordSource is read.
	E->EnvMapType = 1;
	E->GetMatrix(0.f);
	EXPECT_EQ(E->CoordSource, TCS_WorldEnvMapCoords);
	EXPECT_EQ(E->RequiredUVSets(), 1) << "an environment map needs only what its inner material needs";
	E->EnvMapType = 0;
	E->GetMatrix(0.f);
	EXPECT_EQ(E->CoordSource, TCS_CameraCoords);

	UTexMatrix* M = Over<UTexMatrix>(Pic);
	M->Matrix.M[3][2] = 4.f;
	// The caller gets the address of the object's own matrix, not a copy, so that member itself
	// must lie on a 16-byte boundary.
	EXPECT_EQ(M->GetMatrix(1.f), &M->Matrix);
	EXPECT_EQ(M->GetMatrix(1.f)->M[3][2], 4.f);
	EXPECT_EQ(reinterpret_cast<uintptr_t>(&M->Matrix) % 16, 0u);
}

// Rates, scales and material sizes of 0 leave the term they would divide.
TEST_F(TexModifiers, ZeroRatesScalesAndSizesGiveFiniteMatrices)
{
	UProxyBitmapMaterial* Empty = NewMaterial<UProxyBitmapMaterial>(Pkg);
	UTexScaler* S = Over<UTexScaler>(Empty);
	S->UOffset = S->VOffset = 8.f;
	ExpectMatrix(S->GetMatrix(1.f), {}, "scales of 0 over a picture of size 0");
	S->Material = nullptr;
	ExpectMatrix(S->GetMatrix(1.f), {}, "no inner material");
	// Values a damaged package may hold: a scale whose reciprocal
	// overflows, offsets and centres that are not finite.
	S->Material = Pic;
	// 1 / 1e-45 is beyond the range of a float and becomes infinity. Each of the four terms must
	// fall back to its identity entry by itself.
	S->UScale = 1e-45f;
	S->VScale = NAN;
	S->UOffset = NAN;
	S->VOffset = INFINITY;
	ExpectMatrix(S->GetMatrix(1.f), {}, "scales and offsets without a finite quotient");
	UTexRotator* Damaged = Over<UTexRotator>(Pic);
	Damaged->UCenter = NAN;
	Damaged->VCenter = INFINITY;
	ExpectMatrix(Damaged->GetMatrix(1.f), {}, "centres without a finite quotient");

	UTexRotator* R = Over<UTexRotator>(Empty);
	R->UCenter = R->VCenter = 16.f;
	ExpectMatrix(R->GetMatrix(1.f), {}, "centre over a picture of size 0");
	UTexOscillator* O = Over<UTexOscillator>(Empty);
	O->UCenter = 3.f;
	O->UOscMode = 1;
	O->UOscAmplitude = 1e38f;
	O->UOscRate = 0.25f;
	// A quarter period puts the sine at its peak, so the huge amplitude enters the matrix in full
	// before the huge time is tried.
	O->GetMatrix(1.f);
	ExpectAllFinite(O->GetMatrix(1e30f), "huge time and amplitude");
	UVariableTexRotator* V = Over<UVariableTexRotator>(Empty);
	V->VCenter = 2.f;
	ExpectAllFinite(V->GetMatrix(0.f), "variable rotator over size 0");
	UTexPanner* P = Over<UTexPanner>(Empty);
	ExpectAllFinite(P->GetMatrix(1e30f), "panner at a huge time");
	UVariableTexPanner* VP = Over<UVariableTexPanner>(Empty);
	// 3e38 * 1e30 overflows a float. Two calls are needed because the offset carries over: an
	// infinity or NaN kept from the first would spoil the second.
	VP->ScrollRate = 3e38f;
	VP->GetMatrix(1e30f);
	ExpectAllFinite(VP->GetMatrix(3e38f), "variable panner overflowing");
}
