#pragma once
#include "core/containers/String.h"

class FName;

// Small text helpers and the parsers of command lines, option strings and
// console commands. Every routine works on 8-bit, zero-terminated texts and
// never writes past the buffer size it is given.

// Static result buffers: valid until reused.
constexpr INT SCRATCH_STRING_COUNT = 8;
constexpr INT SCRATCH_STRING_SIZE = 1024;
// The next of eight rotating 1024-character buffers, its first character
// set to zero; reused after eight more calls.
TCHAR* GetScratchString();
// Decimal text of a value ("%d") in one static buffer.
const TCHAR* IntToText(INT Value);

// Copies at most Size characters, zero-fills the rest of the buffer up to
// Size when the text is shorter, and always ends the buffer at Size - 1.
TCHAR* StrCopyBounded(TCHAR* Buffer, INT Size, const TCHAR* Text);

// The first place in Text where Key starts, compared without case, that is
// not directly preceded by a letter or digit; null when there is none.
const TCHAR* FindKeyNoCase(const TCHAR* Text, const TCHAR* Key);

// The word ParseBool accepts besides "On", "True" and "1": the localised
// word for true, set when the language is chosen. Empty means none.
extern TCHAR LocalizedTrueText[64];
void SetLocalizedTrueText(const TCHAR* Text);

// A 128-bit identifier (script struct "Guid").
struct FGuid
{
	DWORD A = 0, B = 0, C = 0, D = 0;

	FGuid() = default;
	FGuid(DWORD InA, DWORD InB, DWORD InC, DWORD InD) : A(InA),
														B(InB),
														C(InC),
														D(InD) {}
	bool operator==(const FGuid& O) const { return A == O.A && B == O.B && C == O.C && D == O.D; }
	bool operator!=(const FGuid& O) const { return !(*this == O); }
	bool IsValid() const { return (A | B | C | D) != 0; }
	// 32 upper-case hexadecimal digits, A first.
	FString String() const;
	friend FArchive& operator<<(FArchive& Ar, FGuid& G) { return Ar << G.A << G.B << G.C << G.D; }
};

// A decimal integer as atoi reads it (leading blanks, a sign, digits), an
// out-of-range value saturating at the 32-bit limits instead of wrapping.
INT TextToInt(const TCHAR* Text);

// The Parse family: each finds Key with FindKeyNoCase and reads the value
// right after it. A missing key gives false and leaves Out untouched.
// A quoted value runs to the next double quote; an unquoted one ends at a
// blank, CR, LF, tab or comma.
UBOOL ParseText(const TCHAR* Text, const TCHAR* Key, TCHAR* Buffer, INT Size);
UBOOL ParseString(const TCHAR* Text, const TCHAR* Key, FString& Out);
UBOOL ParseName(const TCHAR* Text, const TCHAR* Key, FName& Out);
UBOOL ParseInt(const TCHAR* Text, const TCHAR* Key, INT& Out);        // as atoi
UBOOL ParseUnsigned(const TCHAR* Text, const TCHAR* Key, DWORD& Out); // as a 32-bit strtoul
UBOOL ParseFloat(const TCHAR* Text, const TCHAR* Key, FLOAT& Out);    // as atof
UBOOL ParseBool(const TCHAR* Text, const TCHAR* Key, UBOOL& Out);
UBOOL ParseGuid(const TCHAR* Text, const TCHAR* Key, FGuid& Out);

// True when Name follows a '-' or '/' in the command line. Nothing is
// checked after the name: "LOG" is found in "-LOGFILE".
UBOOL ParseSwitch(const TCHAR* CommandLine, const TCHAR* Name);

// Readers that advance a stream in place.
// Skips blanks; true and past the word and its following blanks when the
// stream starts with Word (no case) not followed by a letter or digit.
UBOOL ParseCommandWord(const TCHAR*& Stream, const TCHAR* Word);
// One blank-delimited or quoted token; true when it is not empty.
UBOOL ParseToken(const TCHAR*& Stream, TCHAR* Buffer, INT Size, UBOOL Escapes);
UBOOL ParseTokenString(const TCHAR*& Stream, FString& Out, UBOOL Escapes);
// One line; outside Exact mode "//" starts a comment and '|' separates
// lines (both ignored inside double quotes). True while text remains or a
// line was read.
UBOOL ParseLine(const TCHAR*& Stream, TCHAR* Buffer, INT Size, UBOOL Exact);
// Moves over blanks, CR, LF and ';' comments.
void SkipBlanksAndComments(const TCHAR*& Stream);

// Text conversions. The engine's text is already 8-bit.
inline const TCHAR* ToAnsiText(const TCHAR* Text) { return Text; }
inline const TCHAR* FromAnsiText(const TCHAR* Text) { return Text; }
// At most 1023 characters widened into one static buffer; null for null.
const _WORD* AnsiToUnicode(const TCHAR* Text);
// At most 1023 characters into the next scratch string, a character of 256
// or above becoming 127; null for null.
const TCHAR* UnicodeToAnsi(const _WORD* Text);
