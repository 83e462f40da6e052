#pragma once
#include <cstddef>
#include <cstdint>

// The engine's basic types. Sizes are those of the console: INT and DWORD
// are 32 bits, UBOOL is a 32-bit flag word.
typedef uint8_t BYTE;
typedef int8_t SBYTE;
typedef uint16_t _WORD;
typedef int16_t SWORD;
typedef uint32_t DWORD;
typedef int32_t INT;
typedef uint64_t QWORD;
typedef int64_t SQWORD;
typedef uint32_t UBOOL;
typedef float FLOAT;
typedef double DOUBLE;
typedef char ANSICHAR;
typedef char TCHAR;

constexpr INT MAXINT = 0x7fffffff;
constexpr INT INDEX_NONE = -1;

// Forward declarations of types that later parts of the engine define.
class FArchive;
class FName;
class UObject;
class FOutputDevice;

// Whether any of Bits is set in a flag word.
inline bool HasBits(DWORD Word, DWORD Bits)
{
	return (Word & Bits) != 0;
}

// Float to integer as the console converts: truncation toward zero,
// saturating at the 32-bit limits, NaN giving 0.
inline INT FloatToIntTruncate(FLOAT V)
{
	if (V != V)
		return 0;
	if (V >= 2147483648.f)
		return MAXINT;
	if (V <= -2147483648.f)
		return (INT)0x80000000u;
	return (INT)V;
}
