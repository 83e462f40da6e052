#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

class OrvelInstance;
class OrvelProject;
class OrvelSymbol;
class OrvelSymbolHolder;

using OrvelHolderVector = OrvelVector<OrvelSymbolHolder*>;

// What the copy walk (ui/visit/CopyWalker.h) tells as it goes over a
// symbol to copy: one implementation only counts what copying will make
// (ui/visit/CopyCounter.h), the other makes the copies (ui/visit/
// CopyMaker.h).
class OrvelCopyHandler
{
public:
	virtual ~OrvelCopyHandler() = default;
	// A copy of Symbol (of Document) starts for Holders: answers the
	// symbol whose instances the walk's second pass goes over (the copy,
	// or null when none was made).
	virtual OrvelSymbol* BeginSymbol(OrvelProject* Document, OrvelSymbol* Symbol, OrvelHolderVector& Holders) = 0;
	// The copy that began last is complete.
	virtual void EndSymbol() = 0;
	// An instance of the source without the unique bit: the copy shares
	// it.
	virtual void ShareInstance(OrvelInstance* Instance) = 0;
	// An instance of the source with the unique bit: the copy gets a clone
	// of it.
	virtual void CloneInstance(OrvelInstance* Instance) = 0;
};
