/*
 * Builds the matrices that pan, rotate, scale and oscillate the texture coordinates of a wrapped
 * material. A GetMatrix override typically turns Time into an offset, angles or matrix entries,
 * writes them to the modifier's own Matrix and returns its address, so the next call overwrites
 * the result. The triggered variants only remap Time and pass it to their base class. The jitter
 * marks and the variable panner's running offset survive between calls, so those results depend on
 * the earlier calls as well as on Time.
 */
#include "engine/render/TexModifiers.h"
#include "core/base/Random.h"
#include "core/math/MathGlobals.h"

#include <cmath>

IMPLEMENT_CLASS(UTexModifier, "Engine", "TexModifier", 0)
IMPLEMENT_CLASS(UTexCoordSource, "Engine", "TexCoordSource", 0)
IMPLEMENT_CLASS(UTexEnvMap, "Engine", "TexEnvMap", 0)
IMPLEMENT_CLASS(UTexMatrix, "Engine", "TexMatrix", 0)
IMPLEMENT_CLASS(UTexPanner, "Engine", "TexPanner", 0)
IMPLEMENT_CLASS(UTexPannerTriggered, "Engine", "TexPannerTriggered", 0)
IMPLEMENT_CLASS(UTexRotator, "Engine", "TexRotator", 0)
IMPLEMENT_CLASS(UTexScaler, "Engine", "TexScaler", 0)
IMPLEMENT_CLASS(UTexOscillator, "Engine", "TexOscillator", 0)
IMPLEMENT_CLASS(UTexOscillatorTriggered, "Engine", "TexOscillatorTriggered", 0)
IMPLEMENT_CLASS(UVariableTexPanner, "Engine", "VariableTexPanner", 0)
IMPLEMENT_CLASS(UVariableTexRotator, "Engine", "VariableTexRotator", 0)

#define NATIVE_MEMBER_CLASS UTexModifier
#define NATIVE_MEMBER_NAME "TexModifier"
#define NATIVE_MEMBER_FILE "engine/render/TexModifierMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UTexCoordSource
#define NATIVE_MEMBER_NAME "TexCoordSource"
#define NATIVE_MEMBER_FILE "engine/render/TexCoordSourceMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UTexEnvMap
#define NATIVE_MEMBER_NAME "TexEnvMap"
#define NATIVE_MEMBER_FILE "engine/render/TexEnvMapMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UTexMatrix
#define NATIVE_MEMBER_NAME "TexMatrix"
#define NATIVE_MEMBER_FILE "engine/render/TexMatrixMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UTexPanner
#define NATIVE_MEMBER_NAME "TexPanner"
#define NATIVE_MEMBER_FILE "engine/render/TexPannerMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UTexPannerTriggered
#define NATIVE_MEMBER_NAME "TexPannerTriggered"
#define NATIVE_MEMBER_FILE "engine/render/TexPannerTriggeredMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UTexRotator
#define NATIVE_MEMBER_NAME "TexRotator"
#define NATIVE_MEMBER_FILE "engine/render/TexRotatorMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UTexScaler
#define NATIVE_MEMBER_NAME "TexScaler"
#define NATIVE_MEMBER_FILE "engine/render/TexScalerMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UTexOscillator
#define NATIVE_MEMBER_NAME "TexOscillator"
#define NATIVE_MEMBER_FILE "engine/render/TexOscillatorMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UTexOscillatorTriggered
#define NATIVE_MEMBER_NAME "TexOscillatorTriggered"
#define NATIVE_MEMBER_FILE "engine/render/TexOscillatorTriggeredMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UVariableTexPanner
#define NATIVE_MEMBER_NAME "VariableTexPanner"
#define NATIVE_MEMBER_FILE "engine/render/VariableTexPannerMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UVariableTexRotator
#define NATIVE_MEMBER_NAME "VariableTexRotator"
#define NATIVE_MEMBER_FILE "engine/render/VariableTexRotatorMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	constexpr FLOAT TwoPi = 6.2831850f;
	constexpr FLOAT HalfPi = 1.5707963f;

	// Flooring, unlike truncation, wraps negative input upward: -0.25 gives 0.75, so a negative
	// rate scrolls on without a break at 0.
	FLOAT Frac(FLOAT X) { return X - floorf(X); }

	// A quotient that leaves its term out (Neutral) when it is not a finite
	// number: a divisor of 0, or values from a damaged package.
	FLOAT QuotientOr(FLOAT Dividend, FLOAT Divisor, FLOAT Neutral)
	{
		if (Divisor == 0.f)
			return Neutral;
		const FLOAT Q = Dividend / Divisor;
		// A divisor that is tiny but not 0 can still overflow: 1 / 1e-39 is past the FLOAT range
		// and gives Neutral.
		return std::isfinite(Q) ? Q : Neutral;
	}

	// T(a, b): the translation by (a, b) in texture space.
	FMatrix TexTranslation(FLOAT A, FLOAT B)
	{
		FMatrix M = IdentityMatrix;
		// Row 2 meets the constant 1 of the row vector (u, v, 1, .), so the result is (u + A, v +
		// B).
		M.M[2][0] = A;
		M.M[2][1] = B;
		return M;
	}

	// A rotator angle reduced to one turn: the integer part of Value taken
	// modulo 65536 (values past the integer range wrap the same way).
	INT TurnUnits(double Value)
	{
		const double Whole = std::trunc(Value);
		if (!std::isfinite(Whole))
			return 0;
		// fmod keeps the sign: 70000 gives 4464 and -70000 gives -4464. The result is below one
		// turn in size, so the cast cannot overflow.
		return (INT)std::fmod(Whole, 65536.0);
	}

	// The panner's direction: the X axis carried through the rotator.
	FVector ScrollAxis(const FRotator& Direction)
	{
		return (GlobalMath.UnitCoords * Direction).XAxis;
	}

	// A triggered modifier's local time: 0 before the trigger; else the
	// time since it, stopped at Duration (or run back from it with
	// Reverse). A duration that is not finite (a rate of 0) keeps time 0.
	FLOAT TriggeredLocalTime(FLOAT Time, FLOAT TriggeredTime, FLOAT StopAfter, FLOAT Rate, bool Reverse)
	{
		if (TriggeredTime < 0.f || Rate == 0.f)
			return 0.f;
		// Dividing by the rate turns StopAfter from cycles into seconds. With StopAfter 2 and Rate
		// 0.5 the run lasts 4 seconds; triggered at 10, Time 13 gives 3, or 1 with Reverse, and
		// Time 20 gives 4, or 0 with Reverse.
		const FLOAT Duration = StopAfter / Rate;
		if (!std::isfinite(Duration))
			return 0.f;
		FLOAT T = Time - TriggeredTime;
		if (Reverse)
		{
			T = Duration - T;
			if (T < 0.f)
				T = 0.f;
		}
		else if (T > Duration)
			T = Duration;
		return T;
	}

	// Translation by the panned amount: finite parts only.
	FMatrix PanMatrix(FLOAT DU, FLOAT DV)
	{
		// Each axis is tested by itself, so a bad DU does not cost the pan along V.
		return TexTranslation(std::isfinite(DU) ? DU : 0.f, std::isfinite(DV) ? DV : 0.f);
	}
}

FMatrix TexRotationMatrix(INT Pitch, INT Yaw, INT Roll)
{
	const FLOAT P = RotationUnitsToRadians(Pitch), Y = RotationUnitsToRadians(Yaw), R = RotationUnitsToRadians(Roll);
	const FLOAT SP = sinf(P), CP = cosf(P), SY = sinf(Y), CY = cosf(Y), SR = sinf(R), CR = cosf(R);
	// With yaw alone this is a plane rotation: a quarter turn takes (u, v) to (-v, u). Pitch and
	// roll also fill row 2, so they shift the coordinates as well as squeezing them.
	return FMatrix(CP * CY, CP * SY, SP, 0.f,
		SR * SP * CY - CR * SY, SR * SP * SY + CR * CY, -SR * CP, 0.f,
		-(CR * SP * CY + SR * SY), CY * SR - CR * SP * SY, CR * CP, 0.f,
		0.f, 0.f, 0.f, 1.f);
}

// UTexModifier.

BYTE UTexModifier::RequiredUVSets()
{
	// One bit for each vertex set; with no material, set 0 is assumed. CoordSource 2 over an inner
	// mask of 1 gives 5. The generated sources (10, 11) and TCS_NoChange (13) name no vertex set
	// and add no bit.
	const BYTE Inner = Material ? Material->RequiredUVSets() : 1;
	return CoordSource <= 7 ? (BYTE)(Inner | (1 << CoordSource)) : Inner;
}

void UTexModifier::CentreMatrix(FMatrix& Matrix, FLOAT UCenter, FLOAT VCenter)
{
	if (UCenter == 0.f && VCenter == 0.f)
		return;
	const INT U = GetUSize();
	const INT V = GetVSize();
	const FLOAT CU = QuotientOr(UCenter, (FLOAT)U, 0.f);
	const FLOAT CV = QuotientOr(VCenter, (FLOAT)V, 0.f);
	// Row vectors meet the left factor first: the centre moves to the origin, Matrix acts, and the
	// centre moves back. A UCenter of 64 on a width of 256 is 0.25. Matrix must be complete before
	// this call, as later changes would not be centred.
	Matrix = TexTranslation(-CU, -CV) * Matrix * TexTranslation(CU, CV);
}

// UTexCoordSource.

void UTexCoordSource::PostEditChange()
{
	UTexModifier::PostEditChange();
	// Clamped before the narrowing to BYTE: unclamped, 256 would turn into set 0 and 10 would
	// select TCS_CameraCoords.
	SourceChannel = SourceChannel < 0 ? 0 : SourceChannel > 7 ? 7
															  : SourceChannel;
	CoordSource = (BYTE)SourceChannel;
}

// UTexEnvMap.

FMatrix* UTexEnvMap::GetMatrix(FLOAT Time)
{
	(void)Time;
	// The choice is made here and not on edit, so CoordSource follows a changed EnvMapType only
	// after the next GetMatrix call. Other EnvMapType values leave CoordSource as it is.
	if (EnvMapType == 0)
		CoordSource = TCS_CameraCoords;
	else if (EnvMapType == 1)
		CoordSource = TCS_WorldEnvMapCoords;
	return nullptr;
}

// UTexPanner.

FMatrix* UTexPanner::GetMatrix(FLOAT Time)
{
	const FLOAT X = Time * ScrollRate;
	const FVector D = ScrollAxis(ScrollDirection);
	// The wrap comes after the direction is applied; wrapping X first would make the texture jump
	// at each whole X whenever D.X is a fraction. X = 2.5 along (1, 0) pans by 0.5, which a
	// repeating texture shows the same as 2.5.
	Matrix = PanMatrix(Frac(X * D.X), Frac(X * D.Y));
	return &Matrix;
}

FMatrix* UTexPannerTriggered::GetMatrix(FLOAT Time)
{
	// The base class multiplies by ScrollRate again, which cancels the division in
	// TriggeredLocalTime, so the run ends StopAfter textures along the direction whatever the
	// rate.
	return UTexPanner::GetMatrix(TriggeredLocalTime(Time, TriggeredTime, StopAfter, ScrollRate, (TriggerFlags & bReverse) != 0));
}

// UTexRotator.

void UTexRotator::PostLoad()
{
	UTexModifier::PostLoad();
	if (RotatorFlags & bLegacyRotating)
	{
		// Left set, the flag would force RotationType back to 1 at any later PostLoad.
		RotatorFlags &= ~bLegacyRotating;
		RotationType = 1;
	}
}

FMatrix* UTexRotator::GetMatrix(FLOAT Time)
{
	INT Angles[3] = {Rotation.Pitch, Rotation.Yaw, Rotation.Roll};
	if (RotationType == 1)
	{
		// For type 1, Rotation is a speed in units a second and replaces the fixed angles: 16384
		// after 6 seconds is 98304, reduced to 32768, half a turn. Indexing from Pitch needs
		// Pitch, Yaw and Roll to be adjacent INTs in this order.
		const INT* Rates = &Rotation.Pitch;
		for (INT k = 0; k < 3; k++)
			Angles[k] = TurnUnits((double)((FLOAT)Rates[k] * Time));
	}
	else if (RotationType == 2)
	{
		const INT* Rates = &OscillationRate.Pitch;
		const INT* Amplitudes = &OscillationAmplitude.Pitch;
		const INT* Phases = &OscillationPhase.Pitch;
		for (INT k = 0; k < 3; k++)
		{
			// The rate counts 65535 as one full swing a second, and Frac keeps the sine's argument
			// small as Time grows.
			const FLOAT Wave = sinf(TwoPi * (Frac(Time * (FLOAT)Rates[k] / 65535.f) + (FLOAT)Phases[k]));
			// The swing is added to the fixed angle: 8192 with amplitude 16384 moves between -8192
			// and 24576. The sum is unsigned because a Rotation near the INT limit would overflow
			// a signed one, which is undefined.
			Angles[k] = (INT)((DWORD)Angles[k] + (DWORD)TurnUnits((double)((FLOAT)Amplitudes[k] * Wave)));
		}
	}
	Matrix = TexRotationMatrix(Angles[0], Angles[1], Angles[2]);
	CentreMatrix(Matrix, UCenter, VCenter);
	return &Matrix;
}

// UTexScaler.

FMatrix* UTexScaler::GetMatrix(FLOAT Time)
{
	(void)Time;
	const INT U = GetUSize();
	const INT V = GetVSize();
	Matrix = IdentityMatrix;
	// UScale 2 gives 0.5, so the texture looks twice as large. The offset is added after scaling
	// and is not scaled itself: 32 texels on a width of 128 is always 0.25.
	Matrix.M[0][0] = QuotientOr(1.f, UScale, 1.f);
	Matrix.M[1][1] = QuotientOr(1.f, VScale, 1.f);
	Matrix.M[2][0] = QuotientOr(UOffset, (FLOAT)U, 0.f);
	Matrix.M[2][1] = QuotientOr(VOffset, (FLOAT)V, 0.f);
	return &Matrix;
}

// UTexOscillator.

void UTexOscillator::PostEditChange()
{
	UTexModifier::PostEditChange();
	// A mark below 1 makes OscillateAxis set it afresh on the next mode 3 call; the last jitter
	// offset stays in use until a new one is drawn.
	UJitterMark = 0.f;
	VJitterMark = 0.f;
}

namespace
{
	// One axis of the oscillator: Translate and Scale are the matrix entries
	// it moves.
	void OscillateAxis(BYTE Mode, FLOAT X, FLOAT Phase, FLOAT Amplitude, FLOAT& JitterMark, FLOAT& Jitter, FLOAT& Translate, FLOAT& Scale)
	{
		switch (Mode)
		{
		case 0:
			Translate = Amplitude * sinf(Frac(X) * TwoPi + Phase * TwoPi);
			break;
		case 1:
			Scale = 1.f + Amplitude * sinf(Frac(X) * TwoPi + Phase * TwoPi);
			break;
		case 2:
			// Only a quarter of the wave is run: with phase 0 the scale climbs from 1 to 1 +
			// Amplitude, then drops back to 1 as the next period starts.
			Scale = 1.f + Amplitude * sinf(Frac(X) * HalfPi + Phase * TwoPi);
			break;
		case 3:
			// Sets the mark anew after a reset, or when time has run back by more than a period,
			// which would otherwise hold the jitter still until X caught up.
			if (JitterMark < 1.f || JitterMark > X + 1.f)
				JitterMark = Phase + floorf(X);
			// With phase 0 and a mark of 5, the offset holds until X passes 6; at 6.1 a new one is
			// drawn and the mark becomes 6.
			if (X - JitterMark > 1.f)
			{
				Jitter = RandomFloat() * Amplitude;
				JitterMark = Phase + floorf(X);
			}
			Translate = Jitter;
			break;
		default:
			break;
		}
	}
}

FMatrix* UTexOscillator::GetMatrix(FLOAT Time)
{
	// OscillateAxis writes at most one entry for each axis, so the others, and both for an unknown
	// mode, must already be neutral.
	Matrix = IdentityMatrix;
	OscillateAxis(UOscMode, Time * UOscRate, UOscPhase, UOscAmplitude, UJitterMark, UJitter, Matrix.M[2][0], Matrix.M[0][0]);
	OscillateAxis(VOscMode, Time * VOscRate, VOscPhase, VOscAmplitude, VJitterMark, VJitter, Matrix.M[2][1], Matrix.M[1][1]);
	// Must run before CentreMatrix, whose products would spread one bad entry to others. The
	// identity supplies 1 for a scale and 0 for a translation.
	for (INT i = 0; i < 3; i++)
		for (INT j = 0; j < 2; j++)
			if (!std::isfinite(Matrix.M[i][j]))
				Matrix.M[i][j] = IdentityMatrix.M[i][j];
	CentreMatrix(Matrix, UCenter, VCenter);
	return &Matrix;
}

FMatrix* UTexOscillatorTriggered::GetMatrix(FLOAT Time)
{
	// The faster axis sets the length: with rates 2 and 0.5 and StopAfter 4 the run takes 2
	// seconds, in which the slower axis completes one period.
	const FLOAT Rate = UOscRate > VOscRate ? UOscRate : VOscRate;
	return UTexOscillator::GetMatrix(TriggeredLocalTime(Time, TriggeredTime, StopAfter, Rate, (TriggerFlags & bReverse) != 0));
}

// UVariableTexPanner.

FMatrix* UVariableTexPanner::GetMatrix(FLOAT Time)
{
	// Summing steps keeps the position when the rate changes: 3 seconds at 0.5 and 1 second at 1
	// give 2.5. Time running back restarts at 0, and a repeated Time adds nothing.
	if (Time < LastTime)
		ScrollOffset = 0.f;
	else
		ScrollOffset += ScrollRate * (Time - LastTime);
	// An infinity or NaN would survive every later addition, so the sum starts over.
	if (!std::isfinite(ScrollOffset))
		ScrollOffset = 0.f;
	LastTime = Time;
	const FVector D = ScrollAxis(ScrollDirection);
	// fmodf keeps the sign, and -0.25 looks the same as 0.75 on a repeating texture. ScrollOffset
	// itself stays unwrapped, since each axis scales it differently.
	Matrix = PanMatrix(fmodf(ScrollOffset * D.X, 1.f), fmodf(ScrollOffset * D.Y, 1.f));
	return &Matrix;
}

// UVariableTexRotator.

FMatrix* UVariableTexRotator::GetMatrix(FLOAT Time)
{
	(void)Time;
	// The mask brings negative angles into one turn as well: -16384 becomes 49152, the same
	// direction.
	Matrix = TexRotationMatrix(Rotation.Pitch & 0xFFFF, Rotation.Yaw & 0xFFFF, Rotation.Roll & 0xFFFF);
	CentreMatrix(Matrix, UCenter, VCenter);
	return &Matrix;
}
