#pragma once
#include "core/base/Types.h"

// Conversions of computed values into the runtime's narrow fields, as the
// console converts (DESIGN.md section 4): floats truncate toward zero and
// saturate at the field's limits, NaN gives 0; integers saturate. A value
// from a document (a scale of 0, an infinite rotation) therefore never
// makes a conversion undefined.

template<class T, INT Low, INT High> inline T OrvelSaturate(double Value)
{
	if (Value != Value)
		return 0;
	if (Value <= (double)Low)
		return (T)Low;
	if (Value >= (double)High)
		return (T)High;
	return (T)(INT)Value;
}

inline SWORD OrvelToS16(double Value) { return OrvelSaturate<SWORD, -32768, 32767>(Value); }
inline SBYTE OrvelToS8(double Value) { return OrvelSaturate<SBYTE, -128, 127>(Value); }
inline BYTE OrvelToU8(double Value) { return OrvelSaturate<BYTE, 0, 255>(Value); }
inline SWORD OrvelClampS16(INT Value) { return (SWORD)(Value < -32768 ? -32768 : Value > 32767 ? 32767
																							   : Value); }
inline INT OrvelToS32(double Value) { return OrvelSaturate<INT, (INT)0x80000000u, 0x7FFFFFFF>(Value); }
