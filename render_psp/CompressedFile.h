#pragma once
#include "core/serialize/Archive.h"

// The chunked archive of the display-list cache's ".DSX" file: the stream
// cut into chunks of at most 16 KiB, each stored as
//   u32 raw size (at most 16384), u32 packed size (at most 16384),
//   packed size bytes of a zlib stream (2-byte header, raw deflate data;
//   anything after the final deflate block is ignored).
// Both work with fixed buffers and allocate nothing per chunk.

constexpr INT COMPRESSED_CHUNK_BYTES = 16384;

// Reads the stream from the chunks of an inner reader, which it owns. A
// chunk whose sizes exceed the buffers, whose data does not inflate to
// exactly its raw size (or to nothing), or input that ends early sets the
// error flag; what could not be read reads as zero bytes.
class FCompressedFileReader : public FArchive
{
public:
	explicit FCompressedFileReader(FArchive* InInner);
	~FCompressedFileReader() override;
	void Serialize(void* Data, INT Length) override;
	INT Tell() override;
	INT TotalSize() override;
	void Seek(INT Pos) override { (void)Pos; }
	UBOOL Close() override;
	UBOOL GetError() override { return IsError; }
	// Bytes of the stream handed out so far.
	INT Delivered() const { return DeliveredBytes; }

private:
	FArchive* Inner;
	INT DeliveredBytes = 0;
	INT ReadPos = 0;
	INT Left = 0;
	BYTE Output[COMPRESSED_CHUNK_BYTES];
	BYTE Input[COMPRESSED_CHUNK_BYTES];

	UBOOL NextChunk();
};

// Writes the stream as chunks to an inner writer, which it owns. Seeking
// is a fatal error ("Can't seek compressed file").
class FCompressedFileWriter : public FArchive
{
public:
	explicit FCompressedFileWriter(FArchive* InInner);
	~FCompressedFileWriter() override;
	void Serialize(void* Data, INT Length) override;
	INT Tell() override { return Accepted; }
	void Seek(INT Pos) override;
	void Flush() override;
	UBOOL Close() override;
	UBOOL GetError() override { return IsError; }

private:
	FArchive* Inner;
	INT Accepted = 0;
	INT Fill = 0;
	BYTE Chunk[COMPRESSED_CHUNK_BYTES];

	void WriteChunk(const BYTE* Data, INT Size);
};
