#include "ui/visit/LinkVisitor.h"
#include "ui/control/EditBoxElement.h"
#include "ui/document/Project.h"
#include "ui/document/Runtime.h"
#include "ui/document/SymbolRef.h"
#include "ui/element/SymbolHolder.h"
#include "ui/text/Text.h"
#include "ui/timeline/Symbol.h"
#include "ui/visit/PlacementCheck.h"

void OrvelLinkVisitor::VisitProject(OrvelProject& Linked)
{
	OrvelReferenceWalker::VisitProject(Linked);
	Failures += (DWORD)OrvelPlacementCheck::Run(Linked);
}

void OrvelLinkVisitor::VisitEditBox(OrvelEditBoxElement& Element)
{
	OrvelReferenceWalker::VisitEditBox(Element);
	if (Element.CaretHolder.Symbol)
		Element.CaretHolder.Symbol->SetVisible(false, false);
}

void OrvelLinkVisitor::OnHolder(OrvelSymbolHolder& Holder)
{
	OrvelProject* Found = nullptr;
	OrvelSymbol* Symbol = nullptr;
	if (!OrvelSymbolRef::Resolve(Holder.Reference, Found, Symbol, Document, Runtime))
		Failures++;
	OrvelSymbolRef::Set(Holder, Found, Symbol);
	Holder.Reference.Discard();
}

void OrvelLinkVisitor::OnImage(OrvelImage*& Image)
{
	if (Runtime ? Runtime->FindDocumentByImage(Image, Document) != nullptr : Document && Document->HoldsImage(Image))
		return;
	Image = nullptr;
	Failures++;
}

void OrvelLinkVisitor::OnText(OrvelText& Text)
{
	if (!Text.Style)
		return;
	if (Runtime ? Runtime->FindDocumentByTextStyle(Text.Style, Document) != nullptr : Document && Document->HoldsTextStyle(Text.Style))
		return;
	Text.Style = nullptr;
	Failures++;
}
