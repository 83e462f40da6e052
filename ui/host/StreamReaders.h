#pragma once
#include "ui/reader/InputStream.h"

// The typed readers over a raw stream: FMenuStreamReader in the
// platform's own (little-endian) byte order, FMenuSwappedStreamReader with
// the bytes of each multi-byte value reversed (big-endian files).
class FMenuStreamReader : public OrvelInputStream
{
public:
	OrvelInputStream& ReadS32(INT& Value) override { return ReadValue(&Value, 4); }
	OrvelInputStream& ReadU32(DWORD& Value) override { return ReadValue(&Value, 4); }
	OrvelInputStream& ReadS16(SWORD& Value) override { return ReadValue(&Value, 2); }
	OrvelInputStream& ReadU16(_WORD& Value) override { return ReadValue(&Value, 2); }
	OrvelInputStream& ReadS8(SBYTE& Value) override { return ReadValue(&Value, 1); }
	OrvelInputStream& ReadU8(BYTE& Value) override { return ReadValue(&Value, 1); }
	OrvelInputStream& ReadFloat(FLOAT& Value) override { return ReadValue(&Value, 4); }
	OrvelInputStream& ReadBool(bool& Value) override;
	OrvelInputStream& ReadBytes(void* Buffer, INT Count) override;
	// One read of 2 x Count bytes.
	OrvelInputStream& ReadWideChars(char16_t* Buffer, INT Count) override;

protected:
	// Size bytes into Value (zeros without a stream or once it is in
	// error), then each multi-byte value put in the reader's order.
	OrvelInputStream& ReadValue(void* Value, INT Size);
	virtual bool Swaps() const { return false; }
};

class FMenuSwappedStreamReader : public FMenuStreamReader
{
public:
	// Count separate 16-bit reads, each swapped.
	OrvelInputStream& ReadWideChars(char16_t* Buffer, INT Count) override;

protected:
	bool Swaps() const override { return true; }
};
