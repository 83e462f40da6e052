#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

class OrvelProject;
class OrvelSymbol;
class OrvelTimeMode;
class OrvelVisitor;

// How an area (and a list, an edit box, an action) names the symbol it
// places or acts on: once the document is linked, the symbol itself (null
// when the reference did not resolve) and its document, the time mode
// that relates the symbol's clock to the holder's timeline, and whether
// the holder gets its own copy of the symbol instead of sharing it.
class OrvelSymbolHolder
{
public:
	enum
	{
		FLAG_COPY_UNIQUE = 0x01
	};

	OrvelSymbolHolder();
	void Accept(OrvelVisitor& Visitor);

	bool IsCopyUnique() const { return (Flags & FLAG_COPY_UNIQUE) != 0; }

	// Shared, never null after construction: "No time change".
	const OrvelTimeMode* TimeMode;
	OrvelSymbol* Symbol = nullptr;
	OrvelProject* Document = nullptr;
	BYTE Flags = 0;
};
