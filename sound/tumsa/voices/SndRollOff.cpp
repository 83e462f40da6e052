/*
 * Turns 3D positions and roll-off records into dB attenuation, a Doppler pitch ratio and pan
 * values, in fixed point. Attenuation fills a record's default words from the shared
 * GDefaultRollOff, applies the clamp, saturation and transition distances in that order, and
 * otherwise falls to the inverse-distance law, which reads a table built on first use. Doppler and
 * pan both start from the vector that runs from the microphone to the source.
 */
#include "sound/tumsa/voices/SndRollOff.h"

#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndVolume.h"

#include <cmath>

namespace
{
	SndRollOffRecord GDefaultRollOff = {0x8000, SND_DISTANCE_NONE, SND_DISTANCE_NONE, SND_DISTANCE_NONE};

	constexpr INT SEGMENTS = 4;
	constexpr INT SEGMENT_ENTRIES = 128;

	struct FSegment
	{
		SndFixed Breakpoint;
		SndFixed Scale;
		SndFixed Offset;
	};

	// The breakpoints are ratios of about 3.98, 15.85, 63.1 and 251.3, each 3.98 times the one
	// before, so a segment spans 12 dB. Scale times ratio plus Offset runs from 0 to nearly 128
	// across a segment.
	constexpr FSegment GSegments[SEGMENTS] = {
		{0x0003FB43, 0x002AEE6E, (SndFixed)0xFFD51192},
		{0x000FDA33, 0x000AC860, (SndFixed)0xFFD5118F},
		{0x003F1DC3, 0x0002B54C, (SndFixed)0xFFD51197},
		{0x00FB4C24, 0x0000AE21, (SndFixed)0xFFD51190},
	};
	// Meets the end of the table: at ratio 251.3 the line gives -0.03476 x 251.3 - 39.27, about
	// -48 dB. It reaches -96 dB near ratio 1632, where Floor takes over.
	constexpr SndFixed LINE_SLOPE = (SndFixed)0xFFFFF71A;
	constexpr SndFixed LINE_INTERCEPT = (SndFixed)0xFFD8BBAD;

	struct FInverseTable
	{
		SndFixed Entries[SEGMENTS][SEGMENT_ENTRIES];

		FInverseTable()
		{
			for (INT S = 0; S < SEGMENTS; S++)
			{
				const double Scale = GSegments[S].Scale / 65536.0;
				const double Offset = GSegments[S].Offset / 65536.0;
				for (INT K = 0; K < SEGMENT_ENTRIES; K++)
				{
					// Inverts the index formula: entry K holds the dB of the ratio (K - Offset) /
					// Scale, so entry 0 of the first segment is 0 dB.
					const double Db = -20.0 * std::log10((K - Offset) / Scale);
					Entries[S][K] = (SndFixed)std::lround(Db * 65536.0);
				}
			}
		}
	};

	const FInverseTable& InverseTable()
	{
		static const FInverseTable Table;
		return Table;
	}

	SndFixed Floor(SndFixed Db)
	{
		return Db < SND_DB_FLOOR ? SND_DB_FLOOR : Db;
	}

	// The table index of a ratio in a segment; a ratio below the table's
	// start (below 1) reads its first entry.
	INT IndexOf(SndFixed Ratio, INT Segment)
	{
		const INT Index = (SND_fn_xMul(GSegments[Segment].Scale, Ratio) + GSegments[Segment].Offset) >> 16;
		return Index < 0 ? 0 : Index;
	}

	SndFixed WordOrDefault(SndFixed Word, SndFixed Default)
	{
		return Word == SND_DISTANCE_DEFAULT ? Default : Word;
	}
}

void SndSetDefaultRollOff(const SndRollOffRecord& RollOff)
{
	GDefaultRollOff = RollOff;
}

void SndGetDefaultRollOff(SndRollOffRecord* Out)
{
	if (Out)
		*Out = GDefaultRollOff;
}

// Looks up the ratio of distance to saturation distance. For distance 1.0 and saturation 0.5 the
// ratio is 2, the index is 42.93 x 2 - 42.93, cut to 42, and the entry is about -5.93 dB.
SndFixed SND_fn_lGetInverseDistanceAttenuation(SndFixed Distance, SndFixed Saturation)
{
	// Must come before the division; it also catches a saturation word of -1, which has no
	// disabled meaning here.
	if (Saturation <= 0)
	{
		SndReportError(SND_ERR_INVALID_VALUE, "\nDistSatur must be greater than 0.\n)", SND_SEVERITY_ERROR);
		return SND_DB_FLOOR;
	}
	const SndFixed Ratio = SND_fn_xDivFloat(Distance, Saturation);
	const FInverseTable& Table = InverseTable();
	for (INT S = 0; S < SEGMENTS; S++)
		if (Ratio <= GSegments[S].Breakpoint)
		{
			const INT Index = IndexOf(Ratio, S);
			return Table.Entries[S][Index < SEGMENT_ENTRIES ? Index : SEGMENT_ENTRIES - 1];
		}
	const INT Index = IndexOf(Ratio, SEGMENTS - 1);
	if (Index < SEGMENT_ENTRIES)
		return Table.Entries[SEGMENTS - 1][Index];
	return Floor(SND_fn_xMul(LINE_SLOPE, Ratio) + LINE_INTERCEPT);
}

SndFixed SND_fn_lGetDistanceAttenuation(SndFixed Distance, const SndRollOffRecord& RollOff)
{
	const SndFixed Saturation = WordOrDefault(RollOff.Saturation, GDefaultRollOff.Saturation);
	const SndFixed Clamp = WordOrDefault(RollOff.Clamp, GDefaultRollOff.Clamp);
	const SndFixed Transition = WordOrDefault(RollOff.Transition, GDefaultRollOff.Transition);
	const SndFixed Inaudible = WordOrDefault(RollOff.Inaudible, GDefaultRollOff.Inaudible);

	// Clamping comes first, so a clamp distance short of the transition distance keeps the source
	// out of the linear fade for good.
	if (Clamp != SND_DISTANCE_NONE && Distance > Clamp)
		Distance = Clamp;
	if (Distance < Saturation)
		return 0;
	// Both distances must be set, or the plain inverse law applies. Past the inaudible test the
	// distance lies between the two, so the divisor below is positive. With transition 10 and
	// inaudible 20, distance 15 leaves half of the amplitude at 10.
	if (Transition != SND_DISTANCE_NONE && Inaudible != SND_DISTANCE_NONE && Distance >= Transition)
	{
		if (Distance >= Inaudible)
			return SND_DB_FLOOR;
		const SndFixed AtTransition = SND_fn_xDbToLinear16(SND_fn_lGetInverseDistanceAttenuation(Transition, Saturation));
		const SndFixed Left = SND_FIXED_ONE - SND_fn_xDiv(Distance - Transition, Inaudible - Transition);
		return SND_fn_xCurve(SND_fn_xMul(AtTransition, Left), 0);
	}
	return SND_fn_lGetInverseDistanceAttenuation(Distance, Saturation);
}

SndFixed SND_fn_lGetDefaultDistanceAttenuation(SndFixed Distance)
{
	return SND_fn_lGetDistanceAttenuation(Distance, GDefaultRollOff);
}

namespace
{
	SndVector Between(const SndVector& From, const SndVector& To)
	{
		// Subtracting as DWORD makes far-apart coordinates wrap instead of overflowing a signed
		// integer, which is undefined.
		return {(SndFixed)((DWORD)To.x - (DWORD)From.x), (SndFixed)((DWORD)To.y - (DWORD)From.y), (SndFixed)((DWORD)To.z - (DWORD)From.z)};
	}

	SndVector Shifted(const SndVector& V)
	{
		return {V.x >> 8, V.y >> 8, V.z >> 8};
	}

	INT ClampByte(INT V)
	{
		return V < 0 ? 0 : (V > 128 ? 128 : V);
	}

	// The true length of V, 16.16, rounded down.
	int64_t TrueLength(const SndVector& V)
	{
		// Each square is at most 2^62, so the sum of three fits in 64 unsigned bits.
		const uint64_t Squares = (uint64_t)((int64_t)V.x * V.x) + (uint64_t)((int64_t)V.y * V.y) + (uint64_t)((int64_t)V.z * V.z);
		// The floating-point root may be off by rounding; the two loops move it to the exact
		// integer floor.
		uint64_t Root = (uint64_t)std::sqrt((long double)Squares);
		while (Root > 0 && Root * Root > Squares)
			Root--;
		while ((Root + 1) * (Root + 1) <= Squares)
			Root++;
		return (int64_t)Root;
	}

	// The pan of V along Direction: 64 + (g / 256) x 128 / q, with g the dot
	// product of the vectors shifted by 8 bits and q = 2L / 256 for V's
	// length L; 64 for q = 0, and the ends once g reaches -L or L. Mirrored,
	// the same about 64 the other way. Worked in 64 bits, so a far source
	// cannot wrap the sum.
	INT PanAlong(const SndVector& V, const SndVector& Direction, bool Mirrored)
	{
		const int64_t Length = TrueLength(V);
		const int64_t G = (int64_t)(V.x >> 8) * (Direction.x >> 8) + (int64_t)(V.y >> 8) * (Direction.y >> 8) +
			(int64_t)(V.z >> 8) * (Direction.z >> 8);
		const int64_t Q = 2 * Length / 256;
		if (Q == 0)
			return 64;
		if (G <= -Length)
			return Mirrored ? 128 : 0;
		if (G >= Length)
			return Mirrored ? 0 : 128;
		// For V = (1, 0, 1) and Direction = (1, 0, 0), G is 65536 and Q is 724, so Step is 45 and
		// the pan is 109, or 19 mirrored.
		const int64_t Step = G / 256 * 128 / Q;
		return ClampByte((INT)(Mirrored ? 64 - Step : 64 + Step));
	}
}

SndFixed SND_fn_lGetPlaneRatio(const SndVector& Source, const SndVector& SourceVelocity, const SndVector& Microphone,
	const SndVector& MicrophoneVelocity)
{
	if (SND_DOPPLER_FACTOR == 0)
		return SND_FIXED_ONE;
	const SndVector R = Shifted(Between(Microphone, Source));
	const SndFixed D = SND_fn_xApproxLength3(R);
	// R is shifted down by 8 bits, so 0x400000 stands for 16384. The limit also keeps D times the
	// factor of 300 within 32 bits.
	if (D == 0 || D > 0x400000)
		return SND_FIXED_ONE;
	const SndFixed M = D * SND_DOPPLER_FACTOR;
	const SndFixed A = SND_fn_xDot(SourceVelocity, R);
	const SndFixed B = SND_fn_xDot(MicrophoneVelocity, R);
	// Both differences must be positive for the ratio to make sense. A is positive for a source
	// moving away: with A a tenth of M and a still microphone, the ratio is 0.9.
	if (A < M && B < M)
		return SND_fn_xDiv(M - A, M - B);
	return SND_FIXED_ONE;
}

INT SND_fn_lGetPanFromDirection(const SndVector& Source, const SndVector& Microphone, const SndVector&, const SndVector& Right)
{
	return PanAlong(Between(Microphone, Source), Right, false);
}

INT SND_fn_lGetMirroredPanFromDirection(const SndVector& Source, const SndVector& Microphone, const SndVector& Front)
{
	return PanAlong(Between(Microphone, Source), Front, true);
}
