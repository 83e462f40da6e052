#include "sound/tumsa/base/SndVolume.h"

#include <cmath>

namespace
{
	// One breakpoint step of the decibel conversions: -0.734375 dB.
	constexpr INT DbStep = 48128;
	constexpr INT Breakpoints = 128;
	// The decibel conversion's segments from this one down give 0.
	constexpr INT FirstSilentSegment = 126;

	struct FSndVolumeTables
	{
		SndFixed Curves[SND_CURVE_COUNT][SND_CURVE_ENTRIES];
		// Decibels to linear: the value at each segment's upper breakpoint
		// (256.0 full) and the segment's slope, both 16.16.
		SndFixed DbValue[Breakpoints];
		SndFixed DbSlope[Breakpoints];
		// Linear (0..100.0) to decibels: the linear value of each breakpoint.
		SndFixed LinearValue[Breakpoints];
	};

	SndFixed TruncateDb(double Db)
	{
		if (!(Db > -96.0))
			Db = -96.0;
		return (SndFixed)(Db * 65536.0);
	}

	// log10 with the floor for 0.
	double ScaledLog(double Scale, double Ratio)
	{
		return Ratio > 0.0 ? Scale * std::log10(Ratio) : -96.0;
	}

	// The two S-shaped curves pass through the rows they are known by; in
	// between, a monotone cubic (Fritsch and Carlson) through those rows.
	void BuildSCurve(SndFixed (&Out)[SND_CURVE_ENTRIES], const double (&Rows)[9])
	{
		static constexpr double At[9] = {0, 1, 16, 32, 48, 64, 96, 112, 127};
		double Secant[8], Tangent[9];
		for (int i = 0; i < 8; i++)
			Secant[i] = (Rows[i + 1] - Rows[i]) / (At[i + 1] - At[i]);
		Tangent[0] = Secant[0];
		Tangent[8] = Secant[7];
		for (int i = 1; i < 8; i++)
		{
			if (Secant[i - 1] * Secant[i] <= 0.0)
			{
				Tangent[i] = 0.0;
				continue;
			}
			const double H0 = At[i] - At[i - 1], H1 = At[i + 1] - At[i];
			const double W1 = 2 * H1 + H0, W2 = H1 + 2 * H0;
			Tangent[i] = (W1 + W2) / (W1 / Secant[i - 1] + W2 / Secant[i]);
		}
		for (int i = 0, Span = 0; i < SND_CURVE_ENTRIES; i++)
		{
			while (Span < 7 && i > At[Span + 1])
				Span++;
			const double H = At[Span + 1] - At[Span];
			const double T = (i - At[Span]) / H;
			const double T2 = T * T, T3 = T2 * T;
			const double Db = (2 * T3 - 3 * T2 + 1) * Rows[Span] + (T3 - 2 * T2 + T) * H * Tangent[Span] +
				(-2 * T3 + 3 * T2) * Rows[Span + 1] + (T3 - T2) * H * Tangent[Span + 1];
			Out[i] = TruncateDb(Db);
		}
	}

	FSndVolumeTables BuildTables()
	{
		FSndVolumeTables T{};
		for (int i = 0; i < SND_CURVE_ENTRIES; i++)
		{
			const double X = i / 128.0, Next = (i + 1) / 128.0;
			const double Cubic = (2 * X - 1) * (2 * X - 1) * (2 * X - 1);
			const double Fifth = Cubic * (2 * X - 1) * (2 * X - 1);
			T.Curves[0][i] = TruncateDb(ScaledLog(20.0, Next));
			T.Curves[1][i] = TruncateDb(-96.0 + 0.75 * (i + 1));
			T.Curves[2][i] = TruncateDb(ScaledLog(30.0, X));
			T.Curves[3][i] = TruncateDb(ScaledLog(40.0, X));
			T.Curves[4][i] = TruncateDb(ScaledLog(60.0, Next));
			T.Curves[5][i] = TruncateDb(ScaledLog(10.0, X));
			T.Curves[6][i] = TruncateDb(ScaledLog(13.3, X));
			T.Curves[7][i] = TruncateDb(ScaledLog(16.62, X));
			T.Curves[10][i] = TruncateDb(ScaledLog(20.0, 0.5 + 0.5 * Cubic));
			T.Curves[11][i] = TruncateDb(ScaledLog(20.0, 0.5 + 0.5 * Fifth));
		}
		static constexpr double Rising[9] = {-96, -57.492, -28.546, -17.869, -10.75, -5.909, -1.123, -0.31, -0.022};
		static constexpr double Steeper[9] = {-96, -65.624, -34.041, -20.808, -11.803, -5.880, -0.769, -0.158, -0.009};
		BuildSCurve(T.Curves[8], Rising);
		BuildSCurve(T.Curves[9], Steeper);

		double Real[Breakpoints + 1];
		for (int k = 0; k <= Breakpoints; k++)
			Real[k] = std::round(256.0 * 65536.0 * std::pow(10.0, -0.734375 * k / 20.0));
		for (int k = 0; k < Breakpoints; k++)
		{
			if (k >= FirstSilentSegment)
				continue;
			T.DbValue[k] = (SndFixed)Real[k];
			// Rounded down, so that a segment never ends below the next one
			// begins: the conversion never rises as the decibels fall.
			T.DbSlope[k] = (SndFixed)std::floor((Real[k] - Real[k + 1]) * 65536.0 / DbStep);
		}
		for (int k = 0; k < Breakpoints; k++)
			T.LinearValue[k] = (SndFixed)std::round(100.0 * 65536.0 * std::pow(10.0, -0.734375 * k / 20.0));
		return T;
	}

	const FSndVolumeTables& Tables()
	{
		static const FSndVolumeTables Built = BuildTables();
		return Built;
	}
}

SndFixed SND_fn_xCurve(SndFixed Fraction, INT Curve)
{
	if (Curve < 0 || Curve >= SND_CURVE_COUNT)
		return SND_DB_FLOOR;
	const INT Index = Fraction > 65535 ? 127 : Fraction < 0 ? 0
															: Fraction >> 9;
	return Tables().Curves[Curve][Index];
}

SndFixed SND_fn_xDbToLinear(SndFixed Db)
{
	const FSndVolumeTables& T = Tables();
	// Segment k runs from breakpoint k (included) down to breakpoint k + 1.
	const DWORD Fall = Db >= 0 ? 0u : (0u - (DWORD)Db) / DbStep;
	const INT Segment = Fall > Breakpoints - 1 ? Breakpoints - 1 : (INT)Fall;
	const SndFixed Below = (SndFixed)((DWORD)(-DbStep * Segment) - (DWORD)Db);
	return (SndFixed)((DWORD)T.DbValue[Segment] - (DWORD)SND_fn_xMul(T.DbSlope[Segment], Below));
}

SndFixed SND_fn_xDbToLinearShift(SndFixed Db, INT Shift)
{
	return SND_fn_xDbToLinear(Db) >> ((-Shift - 7) & 31);
}

SndFixed SND_fn_xDbToLinear16(SndFixed Db)
{
	return SND_fn_xDbToLinear(Db) >> 8;
}

SndFixed SND_fn_xLinearToDb(SndFixed Linear100)
{
	const SndFixed* V = Tables().LinearValue;
	// The segment between breakpoints k and k + 1 holds V[k + 1] <= value <
	// V[k]; above the first and below the last the end segments go on.
	INT Lo = 0, Hi = Breakpoints - 2;
	while (Lo < Hi)
	{
		const INT Mid = (Lo + Hi) / 2;
		if (Linear100 >= V[Mid + 1])
			Hi = Mid;
		else
			Lo = Mid + 1;
	}
	const int64_t Db = -(int64_t)DbStep * (Lo + 1) + ((int64_t)Linear100 - V[Lo + 1]) * DbStep / ((int64_t)V[Lo] - V[Lo + 1]);
	return Db < SND_DB_FLOOR ? SND_DB_FLOOR : (SndFixed)Db;
}

SndFixed SND_fn_xFadeValue(SndFixed Fraction, INT Curve, SndFixed Start, SndFixed Target)
{
	if (Start == Target)
		return Target;
	const SndFixed G = SND_fn_xDbToLinear16(Start);
	const SndFixed H = SND_fn_xDbToLinear16(Target);
	SndFixed Value;
	if (Start < Target)
		Value = G + SND_fn_xMul(SND_fn_xDbToLinear16(SND_fn_xCurve(Fraction, Curve)), H - G);
	else
		Value = H + SND_fn_xMul(SND_fn_xDbToLinear16(SND_fn_xCurve(SND_FIXED_ONE - Fraction, Curve)), G - H);
	if (Value < 0)
		Value = 0;
	if (Value > SND_FIXED_ONE)
		Value = SND_FIXED_ONE;
	return SND_fn_xLinearToDb(Value * 100);
}
