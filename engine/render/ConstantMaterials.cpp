/*
 * Computes a fading colour from the time alone, with no state kept between calls. GetColor turns
 * the time into a weight for Color1, and FadeByte mixes each of the four channels with it.
 */
#include "engine/render/ConstantMaterials.h"

#include <cmath>

IMPLEMENT_CLASS(UConstantMaterial, "Engine", "ConstantMaterial", 0)
IMPLEMENT_CLASS(UConstantColor, "Engine", "ConstantColor", 0)
IMPLEMENT_CLASS(UFadeColor, "Engine", "FadeColor", 0)

EMPTY_NATIVE_MEMBER_LIST(UConstantMaterial, "ConstantMaterial")

#define NATIVE_MEMBER_CLASS UConstantColor
#define NATIVE_MEMBER_NAME "ConstantColor"
#define NATIVE_MEMBER_FILE "engine/render/ConstantColorMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UFadeColor
#define NATIVE_MEMBER_NAME "FadeColor"
#define NATIVE_MEMBER_FILE "engine/render/FadeColorMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	BYTE FadeByte(BYTE A, BYTE B, FLOAT Alpha)
	{
		const FLOAT C1 = (FLOAT)A / 255.f;
		const FLOAT C2 = (FLOAT)B / 255.f;
		// Alpha is A's share: 1 gives A, 0 gives B.
		const FLOAT V = floorf(255.f * (C1 * Alpha + C2 * (1.f - Alpha)));
		return V <= 0.f ? 0 : V >= 255.f ? 255
										 : (BYTE)V;
	}
}

FColor UFadeColor::GetColor(FLOAT Time)
{
	if (FadeType > 1 || FadePeriod == 0.f)
		return Color1;
	const FLOAT R = (Time + FadePhase) / FadePeriod;
	if (!std::isfinite(R))
		return Color1;
	FLOAT Alpha;
	if (FadeType == 1)
		Alpha = 0.5f + 0.5f * cosf(R * 3.1415925f * 0.5f);
	else
	{
		const FLOAT M = floorf(R);
		const FLOAT F = R - M;
		// fmodf keeps its argument's sign, so without fabsf period -1 would count as even. With
		// FadePeriod 2 and phase 0, Time 2.5 gives R 1.25, an odd period, and Alpha 0.25.
		const bool Odd = fmodf(fabsf(M), 2.f) == 1.f;
		Alpha = Odd ? F : 1.f - F;
	}
	return FColor(FadeByte(Color1.R, Color2.R, Alpha), FadeByte(Color1.G, Color2.G, Alpha), FadeByte(Color1.B, Color2.B, Alpha),
		FadeByte(Color1.A, Color2.A, Alpha));
}
