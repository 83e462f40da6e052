#pragma once
#include "ui/base/Visitor.h"

// The walk over a document's timelines: the document's symbols in their
// order (pages among them), each symbol's instances in order, each
// instance's element. Every step goes through the visitor's own table, so
// a derived visitor's override of any of these operations is the one
// reached. Every other operation does nothing.
class OrvelTreeVisitor : public OrvelVisitor
{
public:
	void VisitProject(OrvelProject& Document) override;
	void VisitSymbol(OrvelSymbol& Symbol) override;
	// As a symbol.
	void VisitPage(OrvelPage& Page) override;
	void VisitButtonSymbol(OrvelButtonSymbol& Symbol) override;
	void VisitCursorSymbol(OrvelCursorSymbol& Symbol) override;
	void VisitInstance(OrvelInstance& Instance) override;
	// As an instance.
	void VisitInteractiveInstance(OrvelInteractiveInstance& Instance) override;
};
