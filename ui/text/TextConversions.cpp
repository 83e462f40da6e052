/*
 * Converts between narrow and wide strings one code unit at a time, and offers formatting into a
 * shared buffer and a file extension lookup.
 */
#include "ui/text/TextConversions.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
	constexpr INT FormatBufferSize = 8192;

	// OrvelFormat's text, scratch of one call.
	char FormatBuffer[FormatBufferSize];
}

OrvelString WideToNarrowString(const char16_t* Text)
{
	OrvelString Narrow;
	// The whole code unit is compared before it is narrowed: 0x0141 becomes 127, not 0x41.
	for (; Text && *Text; Text++)
		Narrow.push_back((char)(unsigned char)(*Text >= 256 ? 127 : *Text));
	return Narrow;
}

OrvelWideString NarrowToWideString(const char* Text)
{
	OrvelWideString Wide;
	for (; Text && *Text; Text++)
		Wide.push_back((char16_t)(unsigned char)*Text);
	return Wide;
}

INT OrvelWidenInto(const char* Text, char16_t* Out, INT Room)
{
	if (Room <= 0)
		return 0;
	INT Written = 0;
	// Going through unsigned char avoids sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
	for (; Text && Text[Written] && Written < Room - 1; Written++)
		Out[Written] = (char16_t)(unsigned char)Text[Written];
	Out[Written] = 0;
	return Written;
}

const char* OrvelFormat(const char* Format, ...)
{
	va_list Arguments;
	va_start(Arguments, Format);
	vsnprintf(FormatBuffer, sizeof(FormatBuffer), Format ? Format : "", Arguments);
	va_end(Arguments);
	FormatBuffer[FormatBufferSize - 1] = 0;
	return FormatBuffer;
}

const char* OrvelFileExtension(const char* Path)
{
	const char* Dot = Path ? strrchr(Path, '.') : nullptr;
	// The last dot decides: "a.tar.gz" gives "gz", and "name." gives an empty string.
	return Dot ? Dot + 1 : "";
}
