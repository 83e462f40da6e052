#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

class OrvelHostFile;
class OrvelPath;

// The raw stream that typed readers (ui/reader/InputStream.h) read from.
// A read that cannot be served in full leaves the stream in error: the
// error is sticky, and the typed readers answer zeros from then on.
class OrvelStream : public OrvelHeapObject
{
public:
	virtual ~OrvelStream() = default;
	virtual INT IsOpen() const = 0;
	virtual INT Open() = 0;
	virtual void Close() = 0;
	virtual void Read(void* Buffer, INT Count) = 0;
	// Set by the first read that could not give every byte asked for.
	virtual bool HasError() const = 0;
	// The bytes a reader may still take before it trusts a count or a
	// length read from the file; 0 when not open.
	virtual INT GetBytesLeft() const = 0;
};

// One path and one host file: opens, closes and reads the file. Both
// belong to the stream's creator: the destructor closes nothing and
// destroys neither.
class OrvelFileStream : public OrvelStream
{
public:
	OrvelFileStream(const OrvelPath* InPath, OrvelHostFile* InFile) : Path(InPath),
																	  File(InFile) {}
	INT IsOpen() const override { return Opened; }
	// The host file's answer, its low byte kept as the open flag.
	INT Open() override;
	// Closes the host file even after a failed open.
	void Close() override;
	// Zeros, and the stream's error, for what the file does not hold; a
	// stream in error or not open reads nothing more.
	void Read(void* Buffer, INT Count) override;
	bool HasError() const override { return Error; }
	INT GetBytesLeft() const override;
	// The bytes handed out since the open.
	INT GetBytesRead() const { return BytesRead; }

private:
	const OrvelPath* Path;
	OrvelHostFile* File;
	BYTE Opened = 0;
	bool Error = false;
	INT BytesRead = 0;
	// The host file's size, asked once at the open.
	INT Size = 0;
};
