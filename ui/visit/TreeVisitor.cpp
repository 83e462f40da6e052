#include "ui/visit/TreeVisitor.h"
#include "ui/document/Page.h"
#include "ui/document/Project.h"
#include "ui/element/Element.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"
#include "ui/timeline/Symbol.h"

// By index, the count read at each step: a visitor may add symbols (a
// copy joins its document) while the walk runs.

void OrvelTreeVisitor::VisitProject(OrvelProject& Document)
{
	for (INT Index = 0; Index < Document.GetSymbolCount(); Index++)
		Document.GetSymbol(Index)->Accept(*this);
}

void OrvelTreeVisitor::VisitSymbol(OrvelSymbol& Symbol)
{
	for (INT Index = 0; Index < Symbol.GetInstanceCount(); Index++)
		Symbol.GetInstance(Index)->Accept(*this);
}

void OrvelTreeVisitor::VisitPage(OrvelPage& Page) { VisitSymbol(Page); }

void OrvelTreeVisitor::VisitButtonSymbol(OrvelButtonSymbol& Symbol) { VisitSymbol(Symbol); }

void OrvelTreeVisitor::VisitCursorSymbol(OrvelCursorSymbol& Symbol) { VisitSymbol(Symbol); }

void OrvelTreeVisitor::VisitInstance(OrvelInstance& Instance)
{
	if (Instance.Element)
		Instance.Element->Accept(*this);
}

void OrvelTreeVisitor::VisitInteractiveInstance(OrvelInteractiveInstance& Instance) { VisitInstance(Instance); }
