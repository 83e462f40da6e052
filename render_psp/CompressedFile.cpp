/*
 * Reads and writes a byte stream as separately compressed chunks in an inner archive. The writer
 * gathers bytes until a chunk is full, then compresses it behind an 8-byte head; the reader
 * unpacks one chunk at a time and hands out bytes across chunk borders. Both delete the inner
 * archive when closed or destroyed, so the caller must not. A partly filled chunk reaches the
 * inner archive when the writer is flushed or closed.
 */
#include "render_psp/CompressedFile.h"
#include "core/base/FatalError.h"
#include "platform/RawDeflate.h"

#include <cstring>

namespace
{
	constexpr INT ZLIB_HEADER_BYTES = 2;

	DWORD WordAt(const BYTE* P)
	{
		return (DWORD)P[0] | ((DWORD)P[1] << 8) | ((DWORD)P[2] << 16) | ((DWORD)P[3] << 24);
	}

	void PutWord(BYTE* P, DWORD V)
	{
		P[0] = (BYTE)V;
		P[1] = (BYTE)(V >> 8);
		P[2] = (BYTE)(V >> 16);
		P[3] = (BYTE)(V >> 24);
	}
}

FCompressedFileReader::FCompressedFileReader(FArchive* InInner) : Inner(InInner)
{
	IsLoading = 1;
	IsPersistent = 1;
}

FCompressedFileReader::~FCompressedFileReader()
{
	if (Inner)
	{
		Inner->Close();
		delete Inner;
	}
}

INT FCompressedFileReader::Tell()
{
	return Inner ? Inner->Tell() : INDEX_NONE;
}

INT FCompressedFileReader::TotalSize()
{
	return Inner ? Inner->TotalSize() : INDEX_NONE;
}

UBOOL FCompressedFileReader::Close()
{
	if (Inner)
	{
		Inner->Close();
		delete Inner;
		Inner = nullptr;
	}
	return !IsError;
}

UBOOL FCompressedFileReader::NextChunk()
{
	if (!Inner || IsError)
		return 0;
	BYTE Head[8];
	Inner->Serialize(Head, 8);
	if (Inner->IsError)
		return 0;
	const DWORD Raw = WordAt(Head), Packed = WordAt(Head + 4);
	// Checked before reading on, because Packed bytes go into the fixed Input buffer and Raw bytes
	// into Output; a packed size of 2 would be the header alone.
	if (Raw == 0 || Raw > (DWORD)COMPRESSED_CHUNK_BYTES || Packed <= (DWORD)ZLIB_HEADER_BYTES ||
		Packed > (DWORD)COMPRESSED_CHUNK_BYTES)
		return 0;
	Inner->Serialize(Input, (INT)Packed);
	if (Inner->IsError)
		return 0;
	const int Produced = PlatformRawInflate(Output, Raw, Input + ZLIB_HEADER_BYTES, Packed - ZLIB_HEADER_BYTES);
	// A chunk must give exactly what its head promises.
	if (Produced <= 0 || (DWORD)Produced != Raw)
		return 0;
	ReadPos = 0;
	Left = Produced;
	return 1;
}

void FCompressedFileReader::Serialize(void* Data, INT Length)
{
	if (Length <= 0)
		return;
	BYTE* Out = (BYTE*)Data;
	DeliveredBytes += Length;
	while (Length > 0)
	{
		// Equality ends here too, so the next chunk is not touched until a further byte is wanted.
		if (Left >= Length)
		{
			memcpy(Out, Output + ReadPos, Length);
			ReadPos += Length;
			Left -= Length;
			return;
		}
		if (Left > 0)
		{
			memcpy(Out, Output + ReadPos, Left);
			Out += Left;
			Length -= Left;
			Left = 0;
		}
		if (!NextChunk())
		{
			// The flag stays set, so later reads skip the inner archive and give zeros.
			IsError = 1;
			Left = 0;
			memset(Out, 0, Length);
			return;
		}
	}
}

FCompressedFileWriter::FCompressedFileWriter(FArchive* InInner) : Inner(InInner)
{
	IsSaving = 1;
	IsPersistent = 1;
}

FCompressedFileWriter::~FCompressedFileWriter()
{
	if (Inner)
		Close();
}

void FCompressedFileWriter::Seek(INT Pos)
{
	(void)Pos;
	FatalErrorf("Can't seek compressed file");
}

void FCompressedFileWriter::Serialize(void* Data, INT Length)
{
	if (Length <= 0)
		return;
	const BYTE* In = (const BYTE*)Data;
	Accepted += Length;
	while (Length > 0)
	{
		INT Take = COMPRESSED_CHUNK_BYTES - Fill;
		if (Take > Length)
			Take = Length;
		memcpy(Chunk + Fill, In, Take);
		Fill += Take;
		In += Take;
		Length -= Take;
		if (Fill == COMPRESSED_CHUNK_BYTES)
			Flush();
	}
}

void FCompressedFileWriter::WriteChunk(const BYTE* Data, INT Size)
{
	BYTE Packed[8 + COMPRESSED_CHUNK_BYTES];
	const int PackedSize = PlatformZlibCompress(Packed + 8, COMPRESSED_CHUNK_BYTES, Data, (uint32_t)Size, 9);
	if (PackedSize < 0)
	{
		// Data that does not shrink enough goes in smaller chunks.
		const INT Half = Size / 2;
		// First half first, to keep the stream's order; an odd size such as 5 splits into 2 and 3,
		// and either half may split again.
		WriteChunk(Data, Half);
		WriteChunk(Data + Half, Size - Half);
		return;
	}
	PutWord(Packed, (DWORD)Size);
	PutWord(Packed + 4, (DWORD)PackedSize);
	Inner->Serialize(Packed, 8 + PackedSize);
	if (Inner->IsError)
		IsError = 1;
}

void FCompressedFileWriter::Flush()
{
	if (Fill == 0 || !Inner)
		return;
	WriteChunk(Chunk, Fill);
	Fill = 0;
}

UBOOL FCompressedFileWriter::Close()
{
	if (Inner)
	{
		// Must come before the inner close, or the last partial chunk would be lost.
		Flush();
		if (!Inner->Close())
			IsError = 1;
		delete Inner;
		Inner = nullptr;
	}
	return !IsError;
}
