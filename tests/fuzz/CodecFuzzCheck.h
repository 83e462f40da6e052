#pragma once
// The checks the codec fuzz target runs on one input; the corpus replay
// test runs the same ones.
#include "core/serialize/Codec.h"
#include "core/serialize/MemoryArchive.h"
#include "devkit/serialize/VectorArchive.h"

#include <cstring>
#include <vector>

struct FCodecCheckResult
{
	bool ChainDecoded = false; // the input was a stream the chain accepted
	bool Consistent = true;    // every answer matched the output's error flag
	bool RoundTripped = true;  // the input came back through encode and decode
};

// Decodes the bytes with the download chain and with each codec alone,
// then encodes them with the chain and decodes the result.
inline FCodecCheckResult CheckCodecInput(const BYTE* Data, INT Size)
{
	FCodecCheckResult Result;
	FCodecChain* Chain = NewDownloadCodecChain();
	{
		FBufferReader Reader(Data, Size);
		FCountingWriter Writer;
		bool Ok = Chain->Decode(Reader, Writer);
		Result.ChainDecoded = Ok;
		Result.Consistent = Result.Consistent && Ok == !Writer.IsError && Writer.Count <= CodecDecodeLimit;
	}
	FRunLengthCodec RunLength;
	FBlockSortCodec BlockSort;
	FMoveToFrontCodec MoveToFront;
	FHuffmanCodec Huffman;
	FCodec* Single[] = {&RunLength, &BlockSort, &MoveToFront, &Huffman};
	for (FCodec* Codec : Single)
	{
		FBufferReader Reader(Data, Size);
		FCountingWriter Writer;
		bool Ok = Codec->Decode(Reader, Writer);
		Result.Consistent = Result.Consistent && Ok == !Writer.IsError && Writer.Count <= CodecDecodeLimit;
	}
	{
		std::vector<BYTE> Packed, Back;
		FBufferReader Reader(Data, Size);
		FVectorWriter Writer(Packed);
		Chain->Encode(Reader, Writer);
		FBufferReader PackedReader(Packed.data(), (INT)Packed.size());
		FVectorWriter BackWriter(Back);
		bool Ok = Chain->Decode(PackedReader, BackWriter);
		Result.RoundTripped = Ok && !Writer.IsError && Back.size() == (size_t)Size && (Size == 0 || memcmp(Back.data(), Data, (size_t)Size) == 0);
	}
	EngineDelete(Chain);
	return Result;
}
