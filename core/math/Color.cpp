/*
 * Converts colours between bytes and hue, saturation and value, and blends two colours in that
 * form. InterpolateColorHSV takes both colours through ColorToHSV, mixes the three parts and
 * returns through ColorFromHSV, which limits the hue and channels to their ranges.
 */
#include "core/math/Color.h"

#include <cmath>

FColorHSV ColorToHSV(const FColor& C)
{
	const FLOAT R = C.R / 255.f, G = C.G / 255.f, B = C.B / 255.f;
	const FLOAT Max = R > G ? (R > B ? R : B) : (G > B ? G : B);
	const FLOAT Min = R < G ? (R < B ? R : B) : (G < B ? G : B);
	const FLOAT Delta = Max - Min;
	FColorHSV Out = {0.f, Max != 0.f ? Delta / Max : 0.f, Max};
	// Greys and black keep hue 0. A non-zero saturation also means Delta is not zero, so the
	// divisions below are defined.
	if (Out.S != 0.f)
	{
		FLOAT H;
		if (R == Max)
			H = (G - B) / Delta;
		else if (G == Max)
			H = (B - R) / Delta + 2.f;
		else
			H = (R - G) / Delta + 4.f;
		H *= 60.f;
		// Reds that lean to blue come out negative: (255, 0, 128) gives about -30, which becomes
		// 330.
		if (H < 0.f)
			H += 360.f;
		Out.H = H;
	}
	return Out;
}

namespace
{
	// Floor of Value * 255 in 0 ... 255; NaN gives 0.
	BYTE ToChannel(FLOAT Value)
	{
		const INT C = FloatToIntTruncate(floorf(Value * 255.f));
		return (BYTE)(C < 0 ? 0 : C > 255 ? 255
										  : C);
	}
}

FColor ColorFromHSV(const FColorHSV& HSV)
{
	const FLOAT S = HSV.S, V = HSV.V;
	FLOAT R, G, B;
	if (S == 0.f)
	{
		R = G = B = V;
	}
	else
	{
		FLOAT H = HSV.H;
		if (H < 0.f)
			H = 0.f;
		else if (H > 360.f)
			H = 360.f;
		H /= 60.f;
		// A NaN hue gives sector 0 (the conversion's NaN rule).
		const INT Sector = FloatToIntTruncate(H);
		const FLOAT F = H - (FLOAT)Sector;
		const FLOAT P = V * (1.f - S);
		const FLOAT Q = V * (1.f - S * F);
		const FLOAT T = V * (1.f - S * (1.f - F));
		// Hue 90 is 1.5 sectors, so Sector is 1 and F is 0.5; at full S and V the result is (127,
		// 255, 0). Hue 360 gives sector 6, which the remainder turns into 0, red again.
		switch (Sector % 6)
		{
		case 0:
			R = V;
			G = T;
			B = P;
			break;
		case 1:
			R = Q;
			G = V;
			B = P;
			break;
		case 2:
			R = P;
			G = V;
			B = T;
			break;
		case 3:
			R = P;
			G = Q;
			B = V;
			break;
		case 4:
			R = T;
			G = P;
			B = V;
			break;
		default:
			R = V;
			G = P;
			B = Q;
			break;
		}
	}
	return FColor(ToChannel(R), ToChannel(G), ToChannel(B), 255);
}

FColor InterpolateColorHSV(FLOAT Alpha, const FColor& A, const FColor& B)
{
	FColorHSV From = ColorToHSV(A);
	FColorHSV To = ColorToHSV(B);
	// More than half a turn apart: the smaller hue goes round once more.
	if (fabsf(From.H - To.H) > 180.f)
	{
		if (From.H < To.H)
			From.H += 360.f;
		else
			To.H += 360.f;
	}
	FColorHSV Blend;
	Blend.H = Alpha * To.H + (1.f - Alpha) * From.H;
	Blend.S = Alpha * To.S + (1.f - Alpha) * From.S;
	Blend.V = Alpha * To.V + (1.f - Alpha) * From.V;
	// Hues 350 and 10 blend as 350 and 370. At Alpha 0.75 that is 365, brought back to 5 here;
	// otherwise ColorFromHSV would clamp it to 360.
	if (Blend.H > 360.f)
		Blend.H -= 360.f;
	return ColorFromHSV(Blend);
}
