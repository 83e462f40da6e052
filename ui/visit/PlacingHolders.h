#pragma once
#include "ui/base/Visitor.h"
#include "core/base/Types.h"

// The holders through which an element places symbols, in member order:
// an area's (also an autonomous area's and a button's) content holder, a
// list's item, previous-arrow and next-arrow holders, an edit box's frame
// and caret holders. Any other element places none. Found through the
// element's Accept, so a host's subclass of an element answers as its
// class does.
class OrvelPlacingHolders : public OrvelVisitor
{
public:
	static constexpr INT MaxHolders = 3;

	explicit OrvelPlacingHolders(OrvelElement& Element);

	void VisitAreaElement(OrvelAreaElement& Element) override;
	void VisitAutonomousAreaElement(OrvelAutonomousAreaElement& Element) override;
	void VisitButtonElement(OrvelButtonElement& Element) override;
	void VisitList(OrvelListElement& Element) override;
	void VisitEditBox(OrvelEditBoxElement& Element) override;

	INT Count = 0;
	OrvelSymbolHolder* Holders[MaxHolders] = {};

private:
	void Add(OrvelSymbolHolder& Holder);
};
