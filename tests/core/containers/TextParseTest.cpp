/*
 * Checks the text parsing helpers in two families, along with scratch buffers, FString searches
 * and wide text conversion. The key readers look for a key such as "N=" and return true once it is
 * found, even if the value is malformed; without the key they leave the output alone. The stream
 * readers take the text pointer by reference and move it past what they consumed, sometimes even
 * when they return false. The name table and the localized true word are global state, so the
 * tests that touch them set them up and put them in order again.
 */
#include "core/containers/Name.h"
#include "core/containers/TextParse.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>

TEST(TextParse, FindKeyNeedsASeparatorBeforeTheKey)
{
	// The INI= inside USERINI= follows a letter, so it does not count as a key.
	EXPECT_EQ(FindKeyNoCase("USERINI=x", "INI="), nullptr);
	const TCHAR* Line = "-ini=a.ini";
	EXPECT_EQ(FindKeyNoCase(Line, "INI="), Line + 1);
	const TCHAR* Mixed = "Log_Name=1 name=2";
	EXPECT_EQ(FindKeyNoCase(Mixed, "NAME="), Mixed + 4); // '_' separates
	EXPECT_EQ(FindKeyNoCase("abc", ""), nullptr);
	EXPECT_EQ(FindKeyNoCase("ab", "abc"), nullptr);
}

TEST(TextParse, ParseTextReadsQuotedAndPlainValues)
{
	struct
	{
		const TCHAR* Text;
		const TCHAR* Value;
	} Cases[] = {
		{"File=\"My File.ini\" rest", "My File.ini"},
		{"File=a,b", "a"},
		{"File=a\tb", "a"},
		{"File=\"open ended", "open ended"},
		{"File=", ""},
		{"x FILE=last", "last"},
	};
	for (const auto& C : Cases)
	{
		// The buffer starts with text so that the "File=" case proves an empty value is written,
		// not merely skipped.
		TCHAR Buffer[64] = "untouched";
		EXPECT_TRUE(ParseText(C.Text, "File=", Buffer, sizeof(Buffer))) << C.Text;
		EXPECT_STREQ(Buffer, C.Value) << C.Text;
	}
	TCHAR Buffer[8] = "keep";
	EXPECT_FALSE(ParseText("Other=1", "File=", Buffer, sizeof(Buffer)));
	EXPECT_STREQ(Buffer, "keep");
	// An overlong value is cut to the buffer.
	EXPECT_TRUE(ParseText("File=abcdefghijklmnop", "File=", Buffer, sizeof(Buffer)));
	EXPECT_STREQ(Buffer, "abcdefg");

	FString S("old");
	EXPECT_TRUE(ParseString("Path=\"a b\"", "PATH=", S));
	// Three characters plus the terminator, with the quotes left out.
	EXPECT_EQ(S.Num, 4);
	EXPECT_STREQ(*S, "a b");
	EXPECT_TRUE(ParseString("Path=", "PATH=", S));
	EXPECT_TRUE(S.IsEmpty());
}

TEST(TextParse, NumbersReadAsTheCLibraryDoes)
{
	INT I = 5;
	EXPECT_TRUE(ParseInt("N=  42x", "N=", I));
	EXPECT_EQ(I, 42);
	// The opening quote is not stripped for numbers, so no digit is read and the result is 0,
	// though the key was found.
	EXPECT_TRUE(ParseInt("N=\"12\"", "N=", I));
	EXPECT_EQ(I, 0);
	EXPECT_TRUE(ParseInt("N=-7", "N=", I));
	EXPECT_EQ(I, -7);
	// Values out of range stop at the limit and do not wrap around.
	EXPECT_TRUE(ParseInt("N=99999999999", "N=", I));
	EXPECT_EQ(I, MAXINT);
	I = 5;
	EXPECT_FALSE(ParseInt("M=1", "N=", I));
	EXPECT_EQ(I, 5);

	DWORD U = 0;
	EXPECT_TRUE(ParseUnsigned("U=4294967295", "U=", U));
	EXPECT_EQ(U, 0xFFFFFFFFu);
	EXPECT_TRUE(ParseUnsigned("U=4294967296", "U=", U));
	EXPECT_EQ(U, 0xFFFFFFFFu);
	EXPECT_TRUE(ParseUnsigned("U=-1", "U=", U));
	EXPECT_EQ(U, 0xFFFFFFFFu);
	EXPECT_TRUE(ParseUnsigned("U=123", "U=", U));
	EXPECT_EQ(U, 123u);

	FLOAT F = 0.f;
	EXPECT_TRUE(ParseFloat("F=2.5e1", "F=", F));
	EXPECT_EQ(F, 25.f);
	// 1e300 is beyond the range of a float and becomes infinity.
	EXPECT_TRUE(ParseFloat("F=1e300", "F=", F));
	EXPECT_TRUE(std::isinf(F));
}

TEST(TextParse, ParseBoolAcceptsItsWords)
{
	struct
	{
		const TCHAR* Text;
		UBOOL Value;
	} Cases[] = {
		{"B=on", 1},
		{"B=TRUE", 1},
		{"B=1", 1},
		{"B=Yes", 0},
		{"B=0", 0},
		{"B=", 0},
		{"B=Vrai", 0},
	};
	for (const auto& C : Cases)
	{
		// Starting from 7 shows that V is really written, as 0 or 1, including for words that are
		// not accepted, such as "Yes".
		UBOOL V = 7;
		EXPECT_TRUE(ParseBool(C.Text, "B=", V)) << C.Text;
		EXPECT_EQ(V, C.Value) << C.Text;
	}
	// The localized word is accepted in addition to the fixed ones, in any case. "Vrai" gave 0 in
	// the table above because it was not yet set.
	SetLocalizedTrueText("Vrai");
	UBOOL V = 0;
	EXPECT_TRUE(ParseBool("B=vrai", "B=", V));
	EXPECT_EQ(V, 1u);
	EXPECT_TRUE(ParseBool("B=True", "B=", V));
	EXPECT_EQ(V, 1u);
	SetLocalizedTrueText("");
	EXPECT_TRUE(ParseBool("B=", "B=", V));
	EXPECT_EQ(V, 0u);
	// The setting outlives this test, so it must not stay changed for whatever runs next.
	SetLocalizedTrueText("True");
}

TEST(TextParse, ParseGuidNeedsExactly32Characters)
{
	FGuid G(9, 9, 9, 9);
	// Each group of eight hex digits fills one part of the GUID, so the last group, 0000000A,
	// reads as 10.
	EXPECT_TRUE(ParseGuid("G=0000000100000002000000030000000A", "G=", G));
	EXPECT_EQ(G, FGuid(1, 2, 3, 10));
	EXPECT_STREQ(*G.String(), "0000000100000002000000030000000A");
	// A value of the wrong length still returns true but resets the GUID, unlike a missing key,
	// which keeps the old one.
	EXPECT_TRUE(ParseGuid("G=123", "G=", G));
	EXPECT_EQ(G, FGuid());
	G = FGuid(1, 1, 1, 1);
	EXPECT_FALSE(ParseGuid("X=1", "G=", G));
	EXPECT_EQ(G, FGuid(1, 1, 1, 1));
}

TEST(TextParse, ParseNameFindsOrAdds)
{
	// Names can only be added while the table is running, so it is started here and stopped at the
	// end.
	FName::StaticInit();
	FName N;
	EXPECT_TRUE(ParseName("Class=actor", "CLASS=", N));
	EXPECT_EQ(N, FName(NAME_Actor));
	// The new name is stored as "Brand_New" with number 3, and ToText joins the two again.
	EXPECT_TRUE(ParseName("Class=Brand_New3", "CLASS=", N));
	EXPECT_STREQ(N.ToText(), "Brand_New3");
	FName::StaticExit();
}

TEST(TextParse, SwitchesFollowADashOrSlash)
{
	EXPECT_TRUE(ParseSwitch("game -log", "LOG"));
	EXPECT_TRUE(ParseSwitch("game /Log", "log"));
	// A switch matches by its beginning, so asking for LOG also accepts -LOGFILE. Command words,
	// tested next, must match whole.
	EXPECT_TRUE(ParseSwitch("game -LOGFILE", "LOG"));
	EXPECT_FALSE(ParseSwitch("LOG", "LOG"));
	EXPECT_FALSE(ParseSwitch("-", "LOG"));
	EXPECT_FALSE(ParseSwitch("", "LOG"));
	EXPECT_FALSE(ParseSwitch("game log", "LOG"));
	EXPECT_TRUE(ParseSwitch("game catalog -log", "LOG")); // searches on past a miss
}

TEST(TextParse, CommandWordsMatchWholeWords)
{
	const TCHAR* Stream = "GETALL x";
	EXPECT_FALSE(ParseCommandWord(Stream, "GET"));
	EXPECT_STREQ(Stream, "GETALL x");
	// A match consumes the blanks before the word and those after it, leaving the stream on the
	// next argument.
	Stream = "  get x";
	EXPECT_TRUE(ParseCommandWord(Stream, "GET"));
	EXPECT_STREQ(Stream, "x");
	Stream = "\tdebug";
	EXPECT_TRUE(ParseCommandWord(Stream, "DEBUG"));
	EXPECT_STREQ(Stream, "");
	// A miss still skips the leading blanks, so the stream may move although the result is false.
	Stream = "  other";
	EXPECT_FALSE(ParseCommandWord(Stream, "GET"));
	EXPECT_STREQ(Stream, "other");
}

TEST(TextParse, TokensHonourQuotesAndEscapes)
{
	TCHAR Buffer[64];
	// With the last argument 1, a backslash makes the following quote part of the token. With 0,
	// the backslash is plain text and that quote ends the token, leaving b" in the stream.
	const TCHAR* Stream = "\"a\\\"b\" tail";
	EXPECT_TRUE(ParseToken(Stream, Buffer, sizeof(Buffer), 1));
	EXPECT_STREQ(Buffer, "a\"b");
	EXPECT_STREQ(Stream, " tail");

	Stream = "\"a\\\"b\"";
	EXPECT_TRUE(ParseToken(Stream, Buffer, sizeof(Buffer), 0));
	EXPECT_STREQ(Buffer, "a\\");
	EXPECT_STREQ(Stream, "b\"");

	// An empty quoted token returns false, yet the stream has moved past both quotes. False
	// therefore does not mean that nothing was consumed.
	Stream = "\"\" x";
	EXPECT_FALSE(ParseToken(Stream, Buffer, sizeof(Buffer), 0));
	EXPECT_STREQ(Stream, " x");

	// The text ends right after the backslash: the backslash is dropped and reading stops at the
	// terminator.
	Stream = "\"ends\\";
	EXPECT_TRUE(ParseToken(Stream, Buffer, sizeof(Buffer), 1));
	EXPECT_STREQ(Buffer, "ends");
	EXPECT_STREQ(Stream, "");

	// A full buffer: a plain token drops the rest, a quoted one leaves it.
	TCHAR Small[4];
	Stream = "abcdef next";
	EXPECT_TRUE(ParseToken(Stream, Small, sizeof(Small), 0));
	EXPECT_STREQ(Small, "abc");
	EXPECT_STREQ(Stream, " next");
	Stream = "\"abcdef\"";
	EXPECT_TRUE(ParseToken(Stream, Small, sizeof(Small), 0));
	EXPECT_STREQ(Small, "abc");
	EXPECT_STREQ(Stream, "def\"");

	FString S;
	Stream = "  word rest";
	EXPECT_TRUE(ParseTokenString(Stream, S, 0));
	EXPECT_STREQ(*S, "word");
	// The assignment yields Stream itself, so the by-reference parameter can bind to it.
	EXPECT_FALSE(ParseTokenString(Stream = "   ", S, 0));
	EXPECT_TRUE(S.IsEmpty());
}

TEST(TextParse, LinesSplitOnBarsAndDropComments)
{
	// Wraps each line in brackets so that empty lines and trailing blanks show in the result. Size
	// must not exceed the 64 bytes of Buffer, and Guard ends the loop after 20 lines if the stream
	// stops advancing.
	auto Lines = [](const TCHAR* Text, UBOOL Exact, INT Size = 64) {
		std::string Result;
		TCHAR Buffer[64];
		const TCHAR* Stream = Text;
		for (INT Guard = 0; Guard < 20 && ParseLine(Stream, Buffer, Size, Exact); Guard++)
			Result += std::string("[") + Buffer + "]";
		return Result;
	};
	EXPECT_EQ(Lines("a|b", 0), "[a][b]");
	EXPECT_EQ(Lines("\"a|b\"", 0), "[\"a|b\"]");
	EXPECT_EQ(Lines("x // note\ny", 0), "[x ][y]");
	EXPECT_EQ(Lines("a\r\n\r\n||b", 0), "[a][b]");
	// Exact mode splits at line ends only: bars and comments stay in the text, and empty lines are
	// returned rather than skipped.
	EXPECT_EQ(Lines("a|b // c\r\nd", 1), "[a|b // c][d]");
	EXPECT_EQ(Lines("a\r\n\r\nb", 1), "[a][][b]");
	// An overlong line is split; a comment never counts against the size.
	EXPECT_EQ(Lines("abcdef", 0, 4), "[abc][def]");
	// "ab " takes the three characters that fit beside the terminator, and the comment is dropped
	// without causing a split.
	EXPECT_EQ(Lines("ab // a long comment here\nc", 0, 4), "[ab ][c]");
	EXPECT_EQ(Lines("", 0), "");
}

TEST(TextParse, SkipBlanksAndComments)
{
	// Only comments ahead of the first value are skipped; the one after it stays in the stream.
	const TCHAR* Stream = "  \r\n; comment\n\t;another\r\n  value ; not skipped";
	SkipBlanksAndComments(Stream);
	EXPECT_STREQ(Stream, "value ; not skipped");
	Stream = "; only";
	SkipBlanksAndComments(Stream);
	EXPECT_STREQ(Stream, "");
}

TEST(TextParse, StaticBuffersAndBoundedCopies)
{
	TCHAR* First = GetScratchString();
	strcpy(First, "kept");
	// The scratch strings form a ring. A pointer stays good for SCRATCH_STRING_COUNT - 1 further
	// calls; the next call hands out the same buffer again, emptied.
	for (INT i = 1; i < SCRATCH_STRING_COUNT; i++)
		EXPECT_NE(GetScratchString(), First);
	EXPECT_EQ(GetScratchString(), First);
	EXPECT_EQ(First[0], 0);

	// The lowest INT is written as a subtraction because 2147483648 does not fit a 32-bit int.
	EXPECT_STREQ(IntToText(-2147483647 - 1), "-2147483648");
	EXPECT_STREQ(IntToText(0), "0");

	TCHAR Buffer[6];
	// The fill makes the padding visible: a short copy clears the rest of the buffer, and a long
	// one keeps five characters and a terminator.
	memset(Buffer, 'z', sizeof(Buffer));
	StrCopyBounded(Buffer, 6, "ab");
	EXPECT_EQ(memcmp(Buffer, "ab\0\0\0\0", 6), 0);
	StrCopyBounded(Buffer, 6, "abcdefgh");
	EXPECT_STREQ(Buffer, "abcde");
}

TEST(TextParse, StringMidInStrAndPlus)
{
	FString Hello("Hello");
	EXPECT_STREQ(*Hello.Mid(1, 3), "ell");
	EXPECT_STREQ(*Hello.Mid(3, 10), "lo");
	// A start outside the text or a negative count gives an empty string, while a count that is
	// too large is cut to what remains.
	EXPECT_TRUE(Hello.Mid(7, 2).IsEmpty());
	EXPECT_TRUE(Hello.Mid(-1, 2).IsEmpty());
	EXPECT_TRUE(Hello.Mid(1, -2).IsEmpty());
	EXPECT_STREQ(*Hello.Mid(2), "llo");
	EXPECT_EQ(Hello.Mid(1, 3).Max, 4);

	FString ABC("abcabc");
	EXPECT_EQ(ABC.InStr("bc"), 1);
	// With true the search runs from the end and finds the match at 4 instead of the one at 1.
	EXPECT_EQ(ABC.InStr("bc", true), 4);
	EXPECT_EQ(ABC.InStr("BC"), -1);
	EXPECT_EQ(ABC.InStr("cab", true), 2);
	EXPECT_EQ(ABC.InStr("abcabcd", true), -1);
	EXPECT_EQ(ABC.InStr("", true), 5);
	EXPECT_EQ(FString().InStr("", true), -1);
	EXPECT_EQ(FString().InStr("a"), -1);

	FString Joined = Hello + " world";
	EXPECT_STREQ(*Joined, "Hello world");
	EXPECT_EQ(Joined.Max, Joined.Num);
	EXPECT_STREQ(*(FString() + FString()), "");
	EXPECT_TRUE((FString() + "").IsEmpty());
}

TEST(TextParse, WideTextConversions)
{
	const _WORD Wide[] = {'a', 0x263A, 0xFF, 0};
	const TCHAR* Narrow = UnicodeToAnsi(Wide);
	EXPECT_EQ((BYTE)Narrow[0], 'a');
	// 0x263A does not fit in one byte and becomes 127, while 0xFF is kept. The casts to BYTE avoid
	// comparing a negative char.
	EXPECT_EQ((BYTE)Narrow[1], 127);
	EXPECT_EQ((BYTE)Narrow[2], 0xFF);
	EXPECT_EQ(Narrow[3], 0);

	std::string Long(2000, 'w');
	const _WORD* Widened = AnsiToUnicode(Long.c_str());
	INT Len = 0;
	while (Widened[Len])
		Len++;
	// The result is cut to 1023 characters and still ends in a zero, which the counting loop
	// relies on.
	EXPECT_EQ(Len, 1023);
	EXPECT_EQ(AnsiToUnicode(nullptr), nullptr);
	EXPECT_EQ(UnicodeToAnsi(nullptr), nullptr);
}
