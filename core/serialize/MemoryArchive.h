#pragma once
#include "core/containers/Array.h"

// An archive that appends what it saves to a byte array.
class FBufferWriter : public FArchive
{
public:
	explicit FBufferWriter(TArray<BYTE>& InBytes) : Bytes(InBytes) { IsSaving = 1; }
	void Serialize(void* Data, INT Length) override;
	INT Tell() override { return Pos; }
	INT TotalSize() override { return Bytes.Num; }
	void Seek(INT InPos) override { Pos = InPos < 0 ? 0 : (InPos > Bytes.Num ? Bytes.Num : InPos); }

private:
	TArray<BYTE>& Bytes;
	INT Pos = 0;
};

// An archive that loads from bytes it does not own. Reading past the end
// sets the error flag and yields zero bytes.
class FBufferReader : public FArchive
{
public:
	FBufferReader(const void* InData, INT InSize) : Data((const BYTE*)InData),
													Size(InSize < 0 ? 0 : InSize) { IsLoading = 1; }
	void Serialize(void* Out, INT Length) override;
	INT Tell() override { return Pos; }
	INT TotalSize() override { return Size; }
	void Seek(INT InPos) override;

private:
	const BYTE* Data;
	INT Size;
	INT Pos = 0;
};
