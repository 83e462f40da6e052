/*
 * Reads keys, switches, words, tokens and lines out of 8-bit text for command lines, option
 * strings and console commands. The key parsers share one path: FindKeyNoCase finds the key,
 * ValueAfterKey steps past it, and ParseText or a number reader takes the value, so their result
 * says whether the key was found and not what the value was. The stream readers instead move the
 * caller's pointer, and each call continues where the last one stopped. Several helpers return
 * static buffers that later calls overwrite, so a caller that keeps such a text must copy it.
 */
#include "core/containers/TextParse.h"
#include "core/containers/Name.h"
#include "core/containers/CString.h"

#include <cstdlib>
#include <cstring>
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA TCHAR LocalizedTrueText[64] = "True";

namespace
{
	TCHAR ScratchStrings[SCRATCH_STRING_COUNT][SCRATCH_STRING_SIZE];
	INT ScratchNext = 0;
	TCHAR IntTextBuffer[20];

	inline TCHAR FoldUpper(TCHAR C) { return (C >= 'a' && C <= 'z') ? (TCHAR)(C - 32) : C; }
	inline bool IsAlnumUpper(TCHAR C) { return (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9'); }
	inline bool IsAlnum(TCHAR C) { return IsAlnumUpper(FoldUpper(C)); }
	inline bool IsBlank(TCHAR C) { return C == ' ' || C == '\t'; }

	// The value text right after the key, or null when the key is missing.
	const TCHAR* ValueAfterKey(const TCHAR* Text, const TCHAR* Key)
	{
		if (!Text || !Key)
			return nullptr;
		const TCHAR* Found = FindKeyNoCase(Text, Key);
		return Found ? Found + strlen(Key) : nullptr;
	}

	// strtoul as a 32-bit C library reads base 10: leading blanks, a sign,
	// then digits; an out-of-range magnitude gives 0xFFFFFFFF.
	DWORD ReadUnsigned32(const TCHAR* P)
	{
		// These five codes from tab to CR, with the space, are the blanks strtoul skips in the C
		// locale.
		while (*P == ' ' || (*P >= '\t' && *P <= '\r'))
			P++;
		bool Negative = false;
		if (*P == '+' || *P == '-')
			Negative = *P++ == '-';
		QWORD Value = 0;
		bool Overflow = false;
		for (; *P >= '0' && *P <= '9'; P++)
		{
			// Value is held at 0xFFFFFFFF after an overflow, so the next step stays far below the
			// 64-bit limit however many digits follow.
			Value = Value * 10 + (QWORD)(*P - '0');
			if (Value > 0xFFFFFFFFull)
			{
				Overflow = true;
				Value = 0xFFFFFFFFull;
			}
		}
		// Overflow is tested before the sign: "-5" gives 0xFFFFFFFB, but "-4294967296" gives
		// 0xFFFFFFFF and is not negated.
		if (Overflow)
			return 0xFFFFFFFFu;
		return Negative ? 0u - (DWORD)Value : (DWORD)Value;
	}

	// Eight characters read as hexadecimal (strtoul base 16).
	DWORD ReadHex8(const TCHAR* P)
	{
		// The copy ends the text after eight digits; read in place, strtoul would run on into the
		// next group. P must have eight readable characters.
		TCHAR Digits[9];
		memcpy(Digits, P, 8);
		Digits[8] = 0;
		return (DWORD)strtoul(Digits, nullptr, 16);
	}
}

TCHAR* GetScratchString()
{
	TCHAR* Result = ScratchStrings[ScratchNext];
	ScratchNext = (ScratchNext + 1) % SCRATCH_STRING_COUNT;
	Result[0] = 0;
	return Result;
}

const TCHAR* IntToText(INT Value)
{
	// Twenty characters hold the longest result, "-2147483648", with its terminator. The next call
	// overwrites the text.
	memset(IntTextBuffer, 0, sizeof(IntTextBuffer));
	FormatToBuffer(IntTextBuffer, "%d", Value);
	return IntTextBuffer;
}

TCHAR* StrCopyBounded(TCHAR* Buffer, INT Size, const TCHAR* Text)
{
	if (!Buffer || Size <= 0)
		return Buffer;
	// A null text is copied as an empty one. With Size 4, "abcdef" becomes "abc": strncpy fills
	// all four places without a terminator, and the next line turns the last one into zero.
	strncpy(Buffer, Text ? Text : "", (size_t)Size);
	Buffer[Size - 1] = 0;
	return Buffer;
}

const TCHAR* FindKeyNoCase(const TCHAR* Text, const TCHAR* Key)
{
	if (!Text || !Key || !*Key)
		return nullptr;
	TCHAR First = FoldUpper(Key[0]);
	INT Rest = (INT)strlen(Key) - 1;
	bool AfterAlnum = false;
	for (const TCHAR* P = Text; *P; P++)
	{
		// Text is folded here and the key's first letter before the loop, so the longer comparison
		// runs only where the first characters agree.
		TCHAR C = FoldUpper(*P);
		if (!AfterAlnum && C == First && StrCompareNoCaseN(P + 1, Key + 1, Rest) == 0)
			return P;
		// Remembers whether the next position lies inside a word: "URL=" is passed over in
		// "MYURL=a" but found in "?URL=a".
		AfterAlnum = IsAlnumUpper(C);
	}
	return nullptr;
}

void SetLocalizedTrueText(const TCHAR* Text)
{
	StrCopyBounded(LocalizedTrueText, (INT)sizeof(LocalizedTrueText), Text);
}

// The fixed width keeps leading zeros, so the text is 32 characters long for every value, the one
// length whose digits ParseGuid reads. A part of 1 is written "00000001".
FString FGuid::String() const
{
	return FString::Printf("%08X%08X%08X%08X", A, B, C, D);
}

UBOOL ParseText(const TCHAR* Text, const TCHAR* Key, TCHAR* Buffer, INT Size)
{
	const TCHAR* Value = ValueAfterKey(Text, Key);
	if (!Value || !Buffer || Size <= 0)
		return 0;
	if (*Value == '"')
	{
		// The value is copied before the closing quote is looked for, so a quoted value without
		// one, or longer than the buffer, is kept up to Size - 1 characters. Blanks and commas
		// inside the quotes stay.
		StrCopyBounded(Buffer, Size, Value + 1);
		if (TCHAR* Quote = strchr(Buffer, '"'))
			*Quote = 0;
	}
	else
	{
		StrCopyBounded(Buffer, Size, Value);
		// strcspn gives the full length when no end character occurs, so the write then lands on
		// the existing terminator. "Map=Foo,Bar" with the key "Map=" gives "Foo"; a key with
		// nothing after it gives an empty text and still answers 1.
		Buffer[strcspn(Buffer, " \r\n\t,")] = 0;
	}
	return 1;
}

UBOOL ParseString(const TCHAR* Text, const TCHAR* Key, FString& Out)
{
	TCHAR Buffer[4096];
	if (!ParseText(Text, Key, Buffer, (INT)sizeof(Buffer)))
		return 0;
	Out = Buffer;
	return 1;
}

UBOOL ParseName(const TCHAR* Text, const TCHAR* Key, FName& Out)
{
	TCHAR Buffer[64];
	if (!ParseText(Text, Key, Buffer, (INT)sizeof(Buffer)))
		return 0;
	Out = FName(Buffer, FNAME_Add);
	return 1;
}

INT TextToInt(const TCHAR* Text)
{
	// strtoll saturates at its own 64-bit limits, so even a longer run of digits keeps its sign
	// and is clamped to the right end: "3000000000" gives MAXINT.
	const long long V = strtoll(Text, nullptr, 10);
	return V > MAXINT ? MAXINT : V < -(long long)MAXINT - 1 ? (INT)0x80000000u
															: (INT)V;
}

UBOOL ParseInt(const TCHAR* Text, const TCHAR* Key, INT& Out)
{
	const TCHAR* Value = ValueAfterKey(Text, Key);
	if (!Value)
		return 0;
	Out = TextToInt(Value);
	return 1;
}

UBOOL ParseUnsigned(const TCHAR* Text, const TCHAR* Key, DWORD& Out)
{
	const TCHAR* Value = ValueAfterKey(Text, Key);
	if (!Value)
		return 0;
	Out = ReadUnsigned32(Value);
	return 1;
}

UBOOL ParseFloat(const TCHAR* Text, const TCHAR* Key, FLOAT& Out)
{
	const TCHAR* Value = ValueAfterKey(Text, Key);
	if (!Value)
		return 0;
	// Narrowed as the hardware does (IEEE: too large a magnitude is
	// infinite).
	Out = (FLOAT)atof(Value);
	return 1;
}

UBOOL ParseBool(const TCHAR* Text, const TCHAR* Key, UBOOL& Out)
{
	TCHAR Buffer[16];
	if (!ParseText(Text, Key, Buffer, (INT)sizeof(Buffer)))
		return 0;
	// A value that matches none of these words sets Out to 0, and the call still answers 1. The
	// test for an empty localised word keeps a key with an empty value from comparing equal to it
	// and reading as true.
	Out = StrCompareNoCase(Buffer, "On") == 0 || StrCompareNoCase(Buffer, "True") == 0 || (LocalizedTrueText[0] && StrCompareNoCase(Buffer, LocalizedTrueText) == 0) || StrCompareNoCase(Buffer, "1") == 0;
	return 1;
}

UBOOL ParseGuid(const TCHAR* Text, const TCHAR* Key, FGuid& Out)
{
	TCHAR Buffer[256];
	if (!ParseText(Text, Key, Buffer, (INT)sizeof(Buffer)))
		return 0;
	// A value that is not exactly 32 characters long leaves the all-zero identifier and still
	// answers 1, so callers tell the cases apart with IsValid.
	Out = FGuid();
	if (strlen(Buffer) == 32)
	{
		Out.D = ReadHex8(Buffer + 24);
		Out.C = ReadHex8(Buffer + 16);
		Out.B = ReadHex8(Buffer + 8);
		Out.A = ReadHex8(Buffer);
	}
	return 1;
}

UBOOL ParseSwitch(const TCHAR* CommandLine, const TCHAR* Name)
{
	if (!CommandLine || !*CommandLine || !Name)
		return 0;
	// The search starts at the second character so that Hit[-1] always lies inside the command
	// line. In "-LOG" the hit is at "L" and the mark is the character before it.
	for (const TCHAR* From = CommandLine + 1;;)
	{
		const TCHAR* Hit = FindKeyNoCase(From, Name);
		if (!Hit)
			return 0;
		if (Hit[-1] == '-' || Hit[-1] == '/')
			return 1;
		// A hit without a mark does not end the search: in "LOG -LOG" the second one is still
		// found.
		From = Hit + 1;
	}
}

UBOOL ParseCommandWord(const TCHAR*& Stream, const TCHAR* Word)
{
	// Leading blanks are consumed even when the word does not match, so a caller can try several
	// words in turn on the same stream.
	while (IsBlank(*Stream))
		Stream++;
	INT Len = (INT)strlen(Word);
	// Stream[Len] is read only after all Len characters matched. "SET" accepts "SET X" and leaves
	// the stream at "X", but refuses "SETRES".
	if (StrCompareNoCaseN(Stream, Word, Len) == 0 && !IsAlnum(Stream[Len]))
	{
		Stream += Len;
		while (IsBlank(*Stream))
			Stream++;
		return 1;
	}
	return 0;
}

UBOOL ParseToken(const TCHAR*& Stream, TCHAR* Buffer, INT Size, UBOOL Escapes)
{
	if (!Buffer || Size <= 0)
		return 0;
	INT Count = 0;
	while (IsBlank(*Stream))
		Stream++;
	if (*Stream == '"')
	{
		Stream++;
		while (*Stream && *Stream != '"' && Count < Size - 1)
		{
			TCHAR C = *Stream++;
			// The backslash is dropped and the character after it stored as it is, so an escaped
			// quote does not end the token. A backslash at the very end of the text stores
			// nothing.
			if (Escapes && C == '\\')
			{
				if (!*Stream)
					break;
				C = *Stream++;
			}
			Buffer[Count++] = C;
		}
		if (*Stream == '"')
			Stream++;
	}
	else
	{
		// An unquoted token is consumed to its end even when the buffer is full; the characters
		// that do not fit are dropped. The quoted branch stops reading at that point instead.
		for (; *Stream && !IsBlank(*Stream); Stream++)
			if (Count < Size - 1)
				Buffer[Count++] = *Stream;
	}
	Buffer[Count] = 0;
	return Count != 0;
}

UBOOL ParseTokenString(const TCHAR*& Stream, FString& Out, UBOOL Escapes)
{
	TCHAR Buffer[1024];
	UBOOL Result = ParseToken(Stream, Buffer, (INT)sizeof(Buffer), Escapes);
	Out = Buffer;
	return Result;
}

UBOOL ParseLine(const TCHAR*& Stream, TCHAR* Buffer, INT Size, UBOOL Exact)
{
	if (!Buffer || Size <= 0)
		return 0;
	INT Stored = 0;
	bool Consumed = false;
	bool InQuotes = false;
	bool InComment = false;
	// Only stored characters count towards the buffer, and a comment is
	// consumed whole: its tail is never read back as a line of its own.
	auto CommentStarts = [&]() { return !Exact && !InQuotes && Stream[0] == '/' && Stream[1] == '/'; };
	// A full buffer ends the line unless a comment is open or starts right here. With Size 4,
	// "abcdef" is returned as "abc" and then "def".
	while (*Stream && *Stream != '\n' && *Stream != '\r' && (Stored < Size - 1 || InComment || CommentStarts()))
	{
		if (CommentStarts())
			InComment = true;
		if (!Exact && !InQuotes && *Stream == '|')
			break;
		TCHAR C = *Stream++;
		Consumed = true;
		if (C == '"')
			InQuotes = !InQuotes;
		if (!InComment)
			Buffer[Stored++] = C;
	}
	if (Exact)
	{
		// At most one CR and one LF are taken, so in Exact mode a blank line comes back as an
		// empty line. The other mode skips the whole run of separators, and "a||b" gives only "a"
		// and "b".
		if (*Stream == '\r')
			Stream++;
		if (*Stream == '\n')
			Stream++;
	}
	else
	{
		while (*Stream == '\r' || *Stream == '\n' || *Stream == '|')
			Stream++;
	}
	Buffer[Stored] = 0;
	// Consumed makes the last line count although the stream is now at its end; the call after it
	// answers 0.
	return *Stream != 0 || Consumed;
}

void SkipBlanksAndComments(const TCHAR*& Stream)
{
	// Blanks may follow a comment and lead to another one, so both steps repeat until neither
	// applies.
	for (;;)
	{
		while (*Stream == ' ' || *Stream == '\t' || *Stream == '\r' || *Stream == '\n')
			Stream++;
		if (*Stream != ';')
			return;
		while (*Stream && *Stream != '\n' && *Stream != '\r')
			Stream++;
	}
}

const _WORD* AnsiToUnicode(const TCHAR* Text)
{
	static _WORD Buffer[1024];
	if (!Text)
		return nullptr;
	INT i = 0;
	// The cast to BYTE prevents sign extension where TCHAR is signed: 0xE9 becomes 0x00E9, not
	// 0xFFE9.
	for (; i < 1023 && Text[i]; i++)
		Buffer[i] = (BYTE)Text[i];
	Buffer[i] = 0;
	return Buffer;
}

const TCHAR* UnicodeToAnsi(const _WORD* Text)
{
	if (!Text)
		return nullptr;
	TCHAR* Result = GetScratchString();
	INT i = 0;
	for (; i < 1023 && Text[i]; i++)
		Result[i] = Text[i] > 255 ? (TCHAR)127 : (TCHAR)(BYTE)Text[i];
	Result[i] = 0;
	return Result;
}
