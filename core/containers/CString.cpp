/*
 * Formats, appends, searches and compares C strings without engine allocations. The two writers
 * take the whole buffer size and keep the result terminated within it, and the caseless functions
 * fold only ASCII letters.
 */
#include "core/containers/CString.h"

#include <cstdio>
#include <cstring>

INT FormatToBufferV(TCHAR* Buffer, INT Size, const TCHAR* Fmt, va_list Args)
{
	if (!Buffer || Size <= 0)
		return 0;
	int N = vsnprintf(Buffer, (size_t)Size, Fmt, Args);
	if (N < 0)
	{
		Buffer[0] = 0;
		return 0;
	}
	// vsnprintf returns the untruncated length: 12 characters into a Size of 8 store 7, so 7 is
	// returned.
	return N < Size ? N : Size - 1;
}

INT FormatToBufferSized(TCHAR* Buffer, INT Size, const TCHAR* Fmt, ...)
{
	va_list Args;
	va_start(Args, Fmt);
	INT N = FormatToBufferV(Buffer, Size, Fmt, Args);
	va_end(Args);
	return N;
}

TCHAR* StrCatBounded(TCHAR* Buffer, const TCHAR* Text, INT Size)
{
	if (Size <= 0)
		return Buffer;
	INT Len = (INT)strnlen(Buffer, (size_t)Size);
	// No terminator within Size means there is no end to append to, so the buffer stays as it is.
	if (Len >= Size)
		return Buffer;
	// strncpy copies at most Size - Len characters and zero-fills the span.
	strncpy(Buffer + Len, Text, (size_t)(Size - Len));
	// strncpy writes no terminator when Text fills the span.
	Buffer[Size - 1] = 0;
	return Buffer;
}

namespace
{
	// Case folding of the "C" locale the engine runs in: only the ASCII
	// letters change. Inline, without the C library's locale look-up.
	inline INT FoldLower(TCHAR C)
	{
		// Through BYTE, characters above 127 stay positive and sort after ASCII.
		INT U = (BYTE)C;
		return U >= 'A' && U <= 'Z' ? U + 32 : U;
	}
	inline INT FoldUpper(TCHAR C)
	{
		INT U = (BYTE)C;
		return U >= 'a' && U <= 'z' ? U - 32 : U;
	}
}

const TCHAR* StrFindNoCase(const TCHAR* Text, const TCHAR* Pattern)
{
	if (!Text || !Pattern)
		return nullptr;
	size_t PLen = strlen(Pattern);
	if (PLen == 0)
		return Text;
	for (const TCHAR* T = Text; *T; T++)
	{
		size_t i = 0;
		while (i < PLen && T[i] && FoldLower(T[i]) == FoldLower(Pattern[i]))
			i++;
		if (i == PLen)
			return T;
	}
	return nullptr;
}

INT StrCompareNoCase(const TCHAR* A, const TCHAR* B)
{
	for (;; A++, B++)
	{
		INT CA = FoldLower(*A), CB = FoldLower(*B);
		// Testing A alone is enough: when the folded values are equal, B has ended too.
		if (CA != CB || !*A)
			return CA - CB;
	}
}

INT StrCompareNoCaseN(const TCHAR* A, const TCHAR* B, INT Count)
{
	for (; Count > 0; Count--, A++, B++)
	{
		INT CA = FoldLower(*A), CB = FoldLower(*B);
		if (CA != CB || !*A)
			return CA - CB;
	}
	return 0;
}

TCHAR* StrUpper(TCHAR* Text)
{
	for (TCHAR* P = Text; *P; P++)
		*P = (TCHAR)FoldUpper(*P);
	return Text;
}
