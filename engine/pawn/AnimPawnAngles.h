#pragma once
#include "core/math/Rotator.h"

#include <cmath>

// The animated pawn's angle arithmetic on 16-bit engine angles (65536 per
// turn).

// An angle as the animated pawn stores it: 16 bits, signed.
inline INT ToAngle16(INT Angle)
{
	return (INT)(SWORD)(DWORD)Angle;
}

// The difference A - B folded into -32768..32767.
inline INT AngleGap(INT A, INT B)
{
	return ToAngle16((INT)((DWORD)A - (DWORD)B));
}

// Each component of From moved toward To by the share 1 - Base ^ Seconds of
// the wrapped gap, truncated.
inline FRotator SmoothRotatorToward(const FRotator& From, const FRotator& To, FLOAT Base, FLOAT Seconds)
{
	const FLOAT Share = 1.f - powf(Base, Seconds);
	const auto Step = [Share](INT C, INT Target) { return (INT)((FLOAT)C - (FLOAT)AngleGap(C, Target) * Share); };
	return FRotator(Step(From.Pitch, To.Pitch), Step(From.Yaw, To.Yaw), Step(From.Roll, To.Roll));
}
