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
// limit refuses the write and marks the sink as over. The room left in the
// buffer stops at the limit, so a byte costs one comparison.
class FCodecSink
{
public:
	FCodecSink(FArchive& InAr, SQWORD InLimit) : Ar(InAr),
												 Limit(InLimit) { SetEnd(); }
	~FCodecSink() { Flush(); }
	FCodecSink(const FCodecSink&) = delete;
	FCodecSink& operator=(const FCodecSink&) = delete;

	bool Put(BYTE B)
	{
		if (Cur == End && !MakeRoom())
			return false;
		*Cur++ = B;
		return true;
	}
	// Count copies of B, and Count bytes from Src. Past the limit, those up
	// to it are written and the rest refused, as byte-wise Puts would.
	bool PutRepeat(BYTE B, INT Count);
	bool PutBytes(const BYTE* Src, INT Count);
	// Writes out what is buffered; false when the archive has failed.
	bool Flush();
	// True when all went out and the limit was kept.
	bool Good() { return Flush() && !Over; }
	bool IsOver() const { return Over; }
	SQWORD GetWritten() const { return Flushed + (Cur - Buf); }

private:
	// Called with no room left: writes out a full buffer, then answers
	// whether there is room below the limit (marking the sink as over when
	// not). False as well when the archive has failed.
	bool MakeRoom();
	// Room ends at the buffer's end or at the limit, whichever comes first.
	void SetEnd()
	{
		SQWORD Room = (SQWORD)sizeof(Buf) - (Cur - Buf);
		if (Limit >= 0 && Limit - GetWritten() < Room)
			Room = Limit - GetWritten() > 0 ? Limit - GetWritten() : 0;
		End = Cur + Room;
	}

	FArchive& Ar;
	SQWORD Limit;
	SQWORD Flushed = 0; // bytes handed to the archive (or dropped after it failed)
	bool Over = false;
	BYTE* Cur = Buf;
	BYTE* End = Buf;
	BYTE Buf[8192];
};

// Ends a decode that met corrupt input: marks the output and answers false.
bool CodecDecodeFailed(FArchive& Out);
