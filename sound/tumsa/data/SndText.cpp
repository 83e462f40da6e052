/*
 * Compares, lowers, copies and parses plain C strings without keeping state, treating only the
 * ASCII letters A to Z as having case.
 */
#include "sound/tumsa/data/SndText.h"
#include "sound/tumsa/base/SndError.h"

#include <cstring>

namespace
{
	INT Lowered(char C)
	{
		return (C >= 'A' && C <= 'Z') ? (INT)(signed char)C + 32 : (INT)(signed char)C;
	}
}

INT SND_fn_lCompareNoCase(const char* A, const char* B)
{
	if (!A)
		A = "";
	if (!B)
		B = "";
	for (;; A++, B++)
	{
		const INT Difference = Lowered(*A) - Lowered(*B);
		// Testing the end of B is enough: a zero difference there means that A ends too.
		if (Difference || !*B)
			return Difference;
	}
}

char* SND_fn_pToLower(char* Text)
{
	if (Text)
		for (char* C = Text; *C; C++)
			if (*C >= 'A' && *C <= 'Z')
				*C = (char)(*C + 32);
	return Text;
}

void SND_fn_vCopyString(char* Destination, const char* Source, INT Size)
{
	if (!Destination || Size <= 0)
		return;
	if (!Source)
		Source = "";
	const size_t Length = strlen(Source);
	if ((size_t)Size < Length + 1)
		SndReportError(SND_ERR_FAILED, "Could not copy entirely source into destination string.", SND_SEVERITY_ERROR);
	const size_t Copied = Length < (size_t)Size ? Length : (size_t)Size - 1;
	// Size 4 and "abcde" copy 3 characters, and the memset then writes the terminator.
	memcpy(Destination, Source, Copied);
	memset(Destination + Copied, 0, (size_t)Size - Copied);
}

INT SND_fn_lStringToInt(const char* Text)
{
	if (!Text || !*Text)
		return 0;
	bool Negative = false;
	if (*Text == '-')
	{
		Negative = true;
		Text++;
	}
	uint32_t Value = 0;
	for (; *Text >= '0' && *Text <= '9'; Text++)
		Value = Value * 10u + (uint32_t)(*Text - '0');
	// The value is built unsigned, so too many digits wrap modulo 2^32 instead of overflowing a
	// signed number.
	return Negative ? (INT)(0u - Value) : (INT)Value;
}
