#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

class OrvelPath;

// A file of the host that the runtime reads (made by the system factory's
// CreateFile, ui/document/SystemFactory.h). Reads on a closed file give
// nothing.
class OrvelHostFile : public OrvelHeapObject
{
public:
	virtual ~OrvelHostFile() = default;
	// Non-zero when the file opened.
	virtual INT Open(const OrvelPath& Path) = 0;
	virtual void Close() = 0;
	// Fills Buffer with up to Count bytes: those the file still holds, the
	// rest zeros. False when it could not give all Count (a file cut short,
	// a closed file, a failed read).
	virtual bool Read(void* Buffer, INT Count) = 0;
	// The file's size in bytes; 0 when closed.
	virtual INT GetSize() = 0;
};

// A file of the host to write.
class OrvelHostFileWriter : public OrvelHeapObject
{
public:
	virtual ~OrvelHostFileWriter() = default;
	virtual INT Open(const OrvelPath& Path) = 0;
	virtual void Close() = 0;
	// The number of whole items written: 1 when all Count bytes were, else
	// 0.
	virtual INT Write(const void* Buffer, INT Count) = 0;
};
