#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/Visitor.h"
#include "core/base/Types.h"

class OrvelPath;

// What the runtime asks of a document reader (the reader factory makes
// one per document read): open the file and check its header, read the
// document as a visitor of it (the document's Accept reaches the reader's
// project operation), close. The document format's reader derives from
// it.
class OrvelReader : public OrvelVisitor, public OrvelHeapObject
{
public:
	// 0 when the file is open and its header is good, else the error.
	virtual INT Open(const OrvelPath& Path) = 0;
	virtual void Close() = 0;
};
