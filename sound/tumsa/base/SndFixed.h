#pragma once
#include "core/base/Types.h"

// Signed 16.16 fixed-point arithmetic of the sound engine (65536 = 1.0).
// Every product and quotient wraps in 32 bits as the console's did; no
// operation has undefined behaviour.

typedef INT SndFixed;

constexpr SndFixed SND_FIXED_ONE = 0x10000;

// A vector of three 16.16 components.
struct SndVector
{
	SndFixed x, y, z;
};

// The product, built from the 16-bit halves of |a| and |b| and truncated
// toward zero; negated when exactly one operand is negative.
SndFixed SND_fn_xMul(SndFixed A, SndFixed B);
// (a >> 8) x (b >> 8), arithmetic shifts.
SndFixed SND_fn_xMulFast(SndFixed A, SndFixed B);
// The quotient, by the size of |a|: each class keeps what precision its
// shifts leave. A divisor that reaches 0 gives 0.
SndFixed SND_fn_xDiv(SndFixed A, SndFixed B);
// (a / b) x 65536 in single precision, truncated (saturating; NaN 0).
SndFixed SND_fn_xDivFloat(SndFixed A, SndFixed B);
// The upper and lower halves of a word as signed 8.8 numbers, widened to
// 16.16.
void SND_fn_vUnpackCoefficients(DWORD Word, SndFixed* OutA, SndFixed* OutB);
// The larger of |a| and |b| plus half the smaller.
SndFixed SND_fn_xApproxLength2(SndFixed A, SndFixed B);
SndFixed SND_fn_xApproxLength3(const SndVector& V);
SndFixed SND_fn_xDot(const SndVector& U, const SndVector& V);
SndFixed SND_fn_xDotFast(const SndVector& U, const SndVector& V);
