#pragma once
#include "core/base/Types.h"
#include <cstdarg>
#include <cstddef>

// Formatting into a caller's buffer and the small C-string helpers.

// Never writes past Size bytes. Returns the number of characters stored.
INT FormatToBufferSized(TCHAR* Buffer, INT Size, const TCHAR* Fmt, ...) __attribute__((format(printf, 3, 4)));
INT FormatToBufferV(TCHAR* Buffer, INT Size, const TCHAR* Fmt, va_list Args);
template<size_t N, class... A> INT FormatToBuffer(TCHAR (&Buffer)[N], const TCHAR* Fmt, A... Args)
{
	return FormatToBufferSized(Buffer, (INT)N, Fmt, Args...);
}
TCHAR* StrCatBounded(TCHAR* Buffer, const TCHAR* Text, INT Size);
const TCHAR* StrFindNoCase(const TCHAR* Text, const TCHAR* Pattern);
INT StrCompareNoCase(const TCHAR* A, const TCHAR* B);
INT StrCompareNoCaseN(const TCHAR* A, const TCHAR* B, INT Count);
TCHAR* StrUpper(TCHAR* Text);
