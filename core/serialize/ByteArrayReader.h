#pragma once
#include "core/containers/Array.h"

// Archives over an existing byte array that the caller owns; the codec
// chain passes its intermediate results through them.

// Reads the array from position 0. Reading past the end sets the error
// flag, yields zero bytes and leaves the position where it was; a seek
// outside 0..size sets the error flag and does not move.
class FByteArrayReader : public FArchive
{
public:
	explicit FByteArrayReader(const TArray<BYTE>& InBytes) : Bytes(InBytes) { IsLoading = 1; }

	void Serialize(void* Dest, INT Length) override;
	INT Tell() override { return Pos; }
	INT TotalSize() override { return Bytes.Num; }
	void Seek(INT InPos) override;
	UBOOL AtEnd() override { return Pos >= Bytes.Num; }

private:
	const TArray<BYTE>& Bytes;
	INT Pos = 0;
};

// Writes at its position, growing the array when a write passes its end.
// The storage grows geometrically; when the engine heap cannot give it, the
// write sets the error flag and stores nothing (never a fatal stop: the
// data may come from outside).
class FByteArrayWriter : public FArchive
{
public:
	explicit FByteArrayWriter(TArray<BYTE>& InBytes) : Bytes(InBytes) { IsSaving = 1; }

	void Serialize(void* Src, INT Length) override;
	INT Tell() override { return Pos; }
	INT TotalSize() override { return Bytes.Num; }
	void Seek(INT InPos) override;

private:
	bool Reserve(INT Count);

	TArray<BYTE>& Bytes;
	INT Pos = 0;
};
