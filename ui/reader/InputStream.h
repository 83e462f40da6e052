#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

class OrvelStream;

// The typed reader that documents and fonts are read through, over a raw
// stream the caller sets before the first read. A signed and an unsigned
// read of one width read the same bytes. Once the stream is in error
// (ui/reader/FileStream.h) every read answers zeros.
class OrvelInputStream : public OrvelHeapObject
{
public:
	virtual ~OrvelInputStream() = default;
	virtual OrvelInputStream& ReadS32(INT& Value) = 0;
	virtual OrvelInputStream& ReadU32(DWORD& Value) = 0;
	virtual OrvelInputStream& ReadS16(SWORD& Value) = 0;
	virtual OrvelInputStream& ReadU16(_WORD& Value) = 0;
	virtual OrvelInputStream& ReadS8(SBYTE& Value) = 0;
	virtual OrvelInputStream& ReadU8(BYTE& Value) = 0;
	virtual OrvelInputStream& ReadFloat(FLOAT& Value) = 0;
	virtual OrvelInputStream& ReadBool(bool& Value) = 0;
	virtual OrvelInputStream& ReadBytes(void* Buffer, INT Count) = 0;
	virtual OrvelInputStream& ReadWideChars(char16_t* Buffer, INT Count) = 0;

	OrvelStream* Stream = nullptr;
};
