#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

class OrvelPath;
class OrvelProject;
class OrvelRuntime;
class OrvelSymbol;
class OrvelSymbolHolder;

// How a document names a symbol, possibly of another open document: the
// path text of the symbol's document and the symbol's id (0 names the
// document alone). Its symbol holder (ui/element/SymbolHolder.h) keeps it
// until the document is linked, when Resolve finds the symbol.
class OrvelSymbolRef
{
public:
	// The path object comes from the system factory (none without one:
	// the path text is then empty).
	OrvelSymbolRef();
	~OrvelSymbolRef();
	OrvelSymbolRef(const OrvelSymbolRef&) = delete;
	OrvelSymbolRef& operator=(const OrvelSymbolRef&) = delete;

	OrvelString GetPathText() const;
	// Destroys the path and forgets the id, once the holder is linked: a
	// linked holder keeps only its document and symbol.
	void Discard();

	// The holder keeps Document and Symbol; its reference takes the
	// document's path text (empty without a document) and the symbol's id
	// (0 without a symbol).
	static void Set(OrvelSymbolHolder& Holder, OrvelProject* Document, OrvelSymbol* Symbol);
	// Finds what Reference names, for a holder in Current (the document
	// being linked), among the runtime's open documents: Current itself
	// when the path is Current's. 1 when it resolves: a document and a
	// symbol, or for id 0 the document alone (none for an empty path that
	// no document has). 0 when the named document is not open or has no
	// such symbol. Both outputs are null unless found.
	static INT Resolve(const OrvelSymbolRef& Reference, OrvelProject*& Document, OrvelSymbol*& Symbol, OrvelProject* Current, OrvelRuntime* Runtime);

	OrvelPath* Path;
	DWORD Id = 0;
};
