#pragma once
#include "core/serialize/Archive.h"

// Block-wise reading and writing for the codecs, so that a byte stream
// costs one archive call per few kilobytes.

// Reads an archive until its AtEnd. An archive that cannot tell how much is
// left is refused: its error flag is set and it reads as empty.
class FCodecSource
{
public:
	explicit FCodecSource(FArchive& InAr) : Ar(InAr) {}

	bool Next(BYTE& B)
	{
		if (Pos == Len && !Refill())
			return false;
		B = Buf[Pos++];
		return true;
	}
	// The next run of buffered bytes (at least one), or null at the end.
	const BYTE* NextBlock(INT& Count);
	// True when the archive failed rather than ended.
	bool Failed() const { return Ar.IsError != 0; }

private:
	bool Refill();

	FArchive& Ar;
	INT Pos = 0;
	INT Len = 0;
	BYTE Buf[8192];
};

// Bytes left to read, or -1 (with the error flag set) when the archive
// cannot tell.
INT CodecBytesLeft(FArchive& Ar);

// Buffers output and counts it against a limit (-1: none). Going over the
// limit refuses the write and marks the sink as over.
class FCodecSink
{
public:
	FCodecSink(FArchive& InAr, SQWORD InLimit) : Ar(InAr),
												 Limit(InLimit) {}
	~FCodecSink() { Flush(); }

	bool Put(BYTE B)
	{
		if (Len == (INT)sizeof(Buf) && !Flush())
			return false;
		if (Limit >= 0 && Written >= Limit)
		{
			Over = true;
			return false;
		}
		Buf[Len++] = B;
		Written++;
		return true;
	}
	bool PutRepeat(BYTE B, INT Count);
	bool PutBytes(const BYTE* Src, INT Count);
	// Writes out what is buffered; false when the archive has failed.
	bool Flush();
	// True when all went out and the limit was kept.
	bool Good() { return Flush() && !Over; }
	bool IsOver() const { return Over; }
	SQWORD GetWritten() const { return Written; }

private:
	FArchive& Ar;
	SQWORD Limit;
	SQWORD Written = 0;
	bool Over = false;
	INT Len = 0;
	BYTE Buf[8192];
};

// Ends a decode that met corrupt input: marks the output and answers false.
bool CodecDecodeFailed(FArchive& Out);
