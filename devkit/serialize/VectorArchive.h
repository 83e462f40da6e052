#pragma once
// Archives over host byte vectors, for tools, tests and benchmarks whose
// bytes live outside the engine heap (the core's FBufferWriter and
// FBufferReader work on engine arrays and borrowed bytes).
#include "core/serialize/MemoryArchive.h"

#include <vector>

// Saves into a vector at its position, growing the vector when a write
// passes its end; as in a file, a seek may pass the end and a write there
// fills the gap with zeros. It starts at the end of what the vector holds.
class FVectorWriter : public FArchive
{
public:
	explicit FVectorWriter(std::vector<BYTE>& InBytes) : Bytes(InBytes),
														 Pos((INT)InBytes.size()) { IsSaving = 1; }
	void Serialize(void* Data, INT Length) override;
	INT Tell() override { return Pos; }
	INT TotalSize() override { return (INT)Bytes.size(); }
	void Seek(INT InPos) override;

private:
	std::vector<BYTE>& Bytes;
	INT Pos;
};

namespace VectorArchiveDetail
{
	// Holds the copy ahead of the reader that reads it.
	struct FOwnedBytes
	{
		std::vector<BYTE> Owned;
	};
}

// Loads from its own copy of the bytes: an FBufferReader that may outlive
// the vector it was made from.
class FVectorReader : private VectorArchiveDetail::FOwnedBytes, public FBufferReader
{
public:
	explicit FVectorReader(std::vector<BYTE> InBytes)
		: FOwnedBytes{std::move(InBytes)},
		  FBufferReader(Owned.data(), (INT)Owned.size()) {}
};

// Saves nothing and keeps only the length of what it is given, so that
// large outputs cost no memory.
class FCountingWriter : public FArchive
{
public:
	FCountingWriter() { IsSaving = 1; }
	void Serialize(void*, INT Length) override { Count += Length > 0 ? Length : 0; }
	INT Tell() override { return Count; }
	INT TotalSize() override { return Count; }
	INT Count = 0;
};
