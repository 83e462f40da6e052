#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/Visitor.h"

// A document's string table (made by the factory set's CreateStringTable;
// the document owns it). The texts' code gives it its entries.
class OrvelStringTable : public OrvelHeapObject
{
public:
	virtual ~OrvelStringTable() = default;
	virtual void Accept(OrvelVisitor& Visitor) { Visitor.VisitStringTable(*this); }
	virtual void Touch() {}
};
