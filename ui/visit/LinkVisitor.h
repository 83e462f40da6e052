#pragma once
#include "ui/visit/ReferenceWalker.h"
#include "core/base/Types.h"

class OrvelRuntime;

// Links a document just read, once, before it joins the open documents:
// every symbol holder's reference is resolved among the open documents
// (the document itself by its own path) and stored as the holder's
// document and symbol (either may stay null), and the reference is
// destroyed: a linked holder keeps only its document and symbol. Each
// image pointer and each text element's text style is looked for in the
// document, then in the open documents in open order; one that none holds
// is cleared. An edit box's caret symbol is hidden (its instances keep
// their own visible bits). Last, the placements are checked
// (ui/visit/PlacementCheck.h). Every reference that does not resolve, each
// pointer cleared and each placement the check clears adds 1 to the
// failure count.
class OrvelLinkVisitor : public OrvelReferenceWalker
{
public:
	OrvelLinkVisitor(OrvelProject* InDocument, OrvelRuntime* InRuntime) : Document(InDocument),
																		  Runtime(InRuntime) {}

	// The walk, then the placement check.
	void VisitProject(OrvelProject& Linked) override;
	// The frame, then the caret, which is hidden.
	void VisitEditBox(OrvelEditBoxElement& Element) override;

	DWORD Failures = 0;
	OrvelProject* Document;
	OrvelRuntime* Runtime;

protected:
	void OnHolder(OrvelSymbolHolder& Holder) override;
	void OnImage(OrvelImage*& Image) override;
	void OnText(OrvelText& Text) override;
};
