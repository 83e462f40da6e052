#pragma once
#include "ui/base/Allocator.h"
#include "ui/document/SymbolRef.h"
#include "core/base/Types.h"

class OrvelProject;
class OrvelSymbol;
class OrvelTimeMode;
class OrvelVisitor;

// How an area (and a list, an edit box, an action) names the symbol it
// places or acts on: the reference the document gives (its document's
// path and its id), and once the document is linked the symbol itself
// (null when the reference did not resolve) and its document; the time
// mode that relates the symbol's clock to the holder's timeline, and
// whether the holder gets its own copy of the symbol instead of sharing
// it.
class OrvelSymbolHolder
{
public:
	enum
	{
		FLAG_COPY_UNIQUE = 0x01
	};

	OrvelSymbolHolder();
	OrvelSymbolHolder(const OrvelSymbolHolder&) = delete;
	OrvelSymbolHolder& operator=(const OrvelSymbolHolder&) = delete;
	void Accept(OrvelVisitor& Visitor);

	bool IsCopyUnique() const { return (Flags & FLAG_COPY_UNIQUE) != 0; }

	OrvelSymbolRef Reference;
	// Shared, never null after construction: "No time change".
	const OrvelTimeMode* TimeMode;
	OrvelSymbol* Symbol = nullptr;
	OrvelProject* Document = nullptr;
	BYTE Flags = 0;
};
