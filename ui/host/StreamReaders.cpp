/*
 * Turns raw stream bytes into typed values in either byte order. Single values pass through
 * ReadValue, which fetches the bytes and reverses them if Swaps says so; the swapped reader
 * therefore changes that one answer, and replaces ReadWideChars because the plain version fetches
 * a whole string as one block.
 */
#include "ui/host/StreamReaders.h"
#include "ui/reader/FileStream.h"

#include <algorithm>
#include <cstring>

namespace
{
	// Zeros when there is no stream or it is in error.
	void ReadRaw(OrvelStream* Stream, void* Buffer, INT Count)
	{
		// A count of zero or less leaves the buffer untouched.
		if (Count <= 0)
			return;
		if (!Stream || Stream->HasError())
		{
			std::memset(Buffer, 0, (size_t)Count);
			return;
		}
		Stream->Read(Buffer, Count);
	}
}

OrvelInputStream& FMenuStreamReader::ReadValue(void* Value, INT Size)
{
	ReadRaw(Stream, Value, Size);
	// The bytes 00 00 01 02 become 258 when swapped; a single byte has no order to change.
	if (Swaps() && Size > 1)
		std::reverse((BYTE*)Value, (BYTE*)Value + Size);
	return *this;
}

OrvelInputStream& FMenuStreamReader::ReadBool(bool& Value)
{
	BYTE Byte = 0;
	ReadValue(&Byte, 1);
	// Any byte other than 0 counts as true.
	Value = Byte != 0;
	return *this;
}

OrvelInputStream& FMenuStreamReader::ReadBytes(void* Buffer, INT Count)
{
	ReadRaw(Stream, Buffer, Count);
	return *this;
}

OrvelInputStream& FMenuStreamReader::ReadWideChars(char16_t* Buffer, INT Count)
{
	if (Count > 0)
		ReadRaw(Stream, Buffer, Count * 2);
	return *this;
}

OrvelInputStream& FMenuSwappedStreamReader::ReadWideChars(char16_t* Buffer, INT Count)
{
	for (INT Index = 0; Index < Count; Index++)
	{
		_WORD Char = 0;
		ReadValue(&Char, 2);
		Buffer[Index] = (char16_t)Char;
	}
	return *this;
}
