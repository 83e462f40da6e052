#pragma once
#include "core/containers/Array.h"

// Stream codecs: each turns the bytes of one archive into the bytes of
// another and back. Input archives are read until their AtEnd (an input
// that cannot tell its position or size is refused with its error flag);
// output goes out through Serialize. Multi-byte numbers in the formats are
// 32-bit little-endian.
//
// Encode answers false whatever happens (no caller looks at it). Decode
// answers true, or false when the input is corrupt or hostile: then the
// output archive's error flag is set too, and what was written before the
// fault was found stays written. Decoding never reads or writes outside its
// buffers, never writes more than CodecDecodeLimit bytes in one step nor
// holds more than that much of its input, and always ends. Memory the
// engine heap cannot give fails the step the same way.
//
// Formats (peers exchange them, so they are fixed):
//   run-length  each run of a byte b of length c (1..255) is b written
//               min(c, 5) times, then c itself when c >= 5. The previous
//               byte starts as 0, so leading zero bytes join the first run.
//   block sort  per block of n bytes (1..262144): n, first, last (32-bit
//               each), then the n + 1 bytes of the sorted-suffix column.
//   move-to-front one index byte per byte over a list of 0..255.
//   Huffman     the byte count (32-bit), then a bit stream, least significant
//               bit first: the code tree depth first (1 = inner node whose
//               children 0 and 1 follow, 0 = leaf followed by its value as
//               eight bits), then the code of every byte in order.
class FCodec
{
public:
	virtual ~FCodec() = default;
	virtual bool Encode(FArchive& In, FArchive& Out) = 0;
	virtual bool Decode(FArchive& In, FArchive& Out) = 0;
};

// The most bytes one decode step will write, and the most input bytes it
// will hold in memory at once (the Huffman decoder holds its whole input).
// A stream that asks for more is refused. 16 MiB by default.
extern INT CodecDecodeLimit;

// Block-sort block length limit.
constexpr INT BlockSortMaxBlock = 0x40000;

class FRunLengthCodec : public FCodec
{
public:
	bool Encode(FArchive& In, FArchive& Out) override;
	bool Decode(FArchive& In, FArchive& Out) override;
};

// A Burrows-Wheeler block transform. The suffixes of each block (the empty
// one included, which sorts after every other) are put in order with a
// linear-time suffix sort, so periodic input costs no more than any other.
class FBlockSortCodec : public FCodec
{
public:
	bool Encode(FArchive& In, FArchive& Out) override;
	bool Decode(FArchive& In, FArchive& Out) override;
};

class FMoveToFrontCodec : public FCodec
{
public:
	bool Encode(FArchive& In, FArchive& Out) override;
	bool Decode(FArchive& In, FArchive& Out) override;
};

// A node of the Huffman encoder's tree.
struct FHuffmanNode
{
	INT Value; // byte value, -1 for an inner node
	INT Count;
	TArray<FHuffmanNode*> Children; // none, or child 0 and child 1 (owned)
	TArray<BYTE> Bits;              // the code, one byte 0 or 1 per bit, from the root down

	FHuffmanNode(INT InValue, INT InCount) : Value(InValue),
											 Count(InCount) {}
	~FHuffmanNode();
	FHuffmanNode(const FHuffmanNode&) = delete;
	FHuffmanNode& operator=(const FHuffmanNode&) = delete;
};

// The tree keeps one leaf per byte value up to the highest value that
// occurs (trailing unused values are dropped, unused ones below it stay and
// get codes). Nodes are merged from the end of the list, which stays in
// value order; a merged node goes before the first node with a smaller
// count.
class FHuffmanCodec : public FCodec
{
public:
	bool Encode(FArchive& In, FArchive& Out) override;
	bool Decode(FArchive& In, FArchive& Out) override;
};

// Several codecs in a row, passing their results through memory: Encode
// applies them in list order, Decode in reverse order. The chain owns its
// codecs (created with new (EC_EngineNew)) and deletes them when it goes.
// A step that fails stops the chain and sets the output's error flag.
class FCodecChain : public FCodec
{
public:
	FCodecChain() = default;
	~FCodecChain() override;
	FCodecChain(const FCodecChain&) = delete;
	FCodecChain& operator=(const FCodecChain&) = delete;

	void AddCodec(FCodec* Codec) { Codecs.AddItem(Codec); }
	bool Encode(FArchive& In, FArchive& Out) override;
	bool Decode(FArchive& In, FArchive& Out) override;

	TArray<FCodec*> Codecs;

private:
	bool Run(FArchive& In, FArchive& Out, bool Encoding);
};

// The download channel's chain, in encoding order: run-length, block sort,
// move-to-front, run-length, Huffman. Delete it with EngineDelete.
FCodecChain* NewDownloadCodecChain();
