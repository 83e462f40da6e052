#pragma once
#include "ui/base/Visitor.h"

// A visitor that treats every element kind alike: each element operation,
// the abstract element's and text base's included, hands the element to
// OnElement. What an element holds of its own kind (an area's holder, a
// list's three) the derived visitor finds through ui/visit/
// PlacingHolders.h.
class OrvelElementVisitor : public OrvelVisitor
{
public:
	void VisitElement(OrvelElement& Element) override { OnElement(Element); }
	void VisitTextBase(OrvelTextBase& Element) override;
	void VisitText(OrvelText& Element) override;
	void VisitImageElement(OrvelImageElement& Element) override;
	void VisitRectShape(OrvelRectShapeElement& Element) override;
	void VisitList(OrvelListElement& Element) override;
	void VisitEditBox(OrvelEditBoxElement& Element) override;
	void VisitPlaceholder(OrvelPlaceholderElement& Element) override;
	void VisitAreaElement(OrvelAreaElement& Element) override;
	void VisitAutonomousAreaElement(OrvelAutonomousAreaElement& Element) override;
	void VisitButtonElement(OrvelButtonElement& Element) override;

protected:
	virtual void OnElement(OrvelElement& Element) = 0;
};
