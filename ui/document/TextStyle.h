#pragma once
#include "ui/base/Allocator.h"

class OrvelFont;
class OrvelVisitor;

// A named binding of a font that text elements select by name. The
// document owns its styles; the font is the document's (a local or a
// shared one), null when it did not load.
class OrvelTextStyle : public OrvelHeapObject
{
public:
	OrvelTextStyle() = default;
	virtual ~OrvelTextStyle() = default;
	OrvelTextStyle(const OrvelTextStyle&) = delete;
	OrvelTextStyle& operator=(const OrvelTextStyle&) = delete;
	virtual void Accept(OrvelVisitor& Visitor);
	virtual void Touch() {}

	OrvelFont* Font = nullptr;
	OrvelString Name;
};
