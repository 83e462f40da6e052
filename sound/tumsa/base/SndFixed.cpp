/*
 * Does the engine's 16.16 arithmetic in 32-bit integers. Sums and shifts that may overflow run on
 * unsigned words, where wrapping is defined, and the result is cast back to signed. The vector
 * helpers build on the scalar ones, so they share their rounding and wrapping.
 */
#include "sound/tumsa/base/SndFixed.h"

namespace
{
	DWORD Magnitude(SndFixed V)
	{
		return V < 0 ? 0u - (DWORD)V : (DWORD)V;
	}

	// Integer division as the console's: by zero 0, INT_MIN / -1 INT_MIN.
	INT DivideInt(INT A, INT B)
	{
		if (B == 0)
			return 0;
		if (B == -1)
			return (INT)(0u - (DWORD)A);
		return A / B;
	}
}

SndFixed SND_fn_xMul(SndFixed A, SndFixed B)
{
	const DWORD MA = Magnitude(A), MB = Magnitude(B);
	const DWORD AHi = MA >> 16, ALo = MA & 0xFFFF;
	const DWORD BHi = MB >> 16, BLo = MB & 0xFFFF;
	// For 1.5 x 2.5 (0x18000 x 0x28000) the terms are 0x10000, 0x4000, 0x8000 and 0x20000, giving
	// 0x3C000, which is 3.75.
	const DWORD Product = ALo * BHi + ((ALo * BLo) >> 16) + AHi * BLo + ((AHi * BHi) << 16);
	return (SndFixed)(((A < 0) != (B < 0)) ? 0u - Product : Product);
}

SndFixed SND_fn_xMulFast(SndFixed A, SndFixed B)
{
	return (SndFixed)((DWORD)(A >> 8) * (DWORD)(B >> 8));
}

SndFixed SND_fn_xDiv(SndFixed A, SndFixed B)
{
	const DWORD MA = Magnitude(A);
	// Below 0.5 the dividend can move up 16 bits and stay within a signed word, so the divisor
	// keeps all its bits.
	if (MA < 0x8000)
		return DivideInt((INT)((DWORD)A << 16), B);
	// Below 128.0 only 8 bits fit, so the divisor gives up its low 8: 1.0 / 2.0 is 0x1000000 /
	// 0x200 = 0x8000.
	if (MA < 0x800000)
		return DivideInt((INT)((DWORD)A << 8), B >> 8);
	if (Magnitude(B) < 32769)
		return (SndFixed)((DWORD)DivideInt(A, B) << 16);
	return (SndFixed)((DWORD)DivideInt(A, B >> 8) << 8);
}

SndFixed SND_fn_xDivFloat(SndFixed A, SndFixed B)
{
	return FloatToIntTruncate((FLOAT)A / (FLOAT)B * 65536.f);
}

void SND_fn_vUnpackCoefficients(DWORD Word, SndFixed* OutA, SndFixed* OutB)
{
	if (OutA)
		*OutA = (SndFixed)(SWORD)(Word >> 16) * 256;
	if (OutB)
		*OutB = (SndFixed)(SWORD)(Word & 0xFFFF) * 256;
}

SndFixed SND_fn_xApproxLength2(SndFixed A, SndFixed B)
{
	const DWORD MA = Magnitude(A), MB = Magnitude(B);
	return (SndFixed)(MA > MB ? MA + MB / 2 : MB + MA / 2);
}

SndFixed SND_fn_xApproxLength3(const SndVector& V)
{
	return SND_fn_xApproxLength2(SND_fn_xApproxLength2(V.x, V.y), V.z);
}

SndFixed SND_fn_xDot(const SndVector& U, const SndVector& V)
{
	return (SndFixed)((DWORD)SND_fn_xMul(U.x, V.x) + (DWORD)SND_fn_xMul(U.y, V.y) + (DWORD)SND_fn_xMul(U.z, V.z));
}

SndFixed SND_fn_xDotFast(const SndVector& U, const SndVector& V)
{
	return (SndFixed)((DWORD)SND_fn_xMulFast(U.x, V.x) + (DWORD)SND_fn_xMulFast(U.y, V.y) + (DWORD)SND_fn_xMulFast(U.z, V.z));
}
