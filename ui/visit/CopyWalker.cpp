#include "ui/visit/CopyWalker.h"
#include "ui/control/ButtonElement.h"
#include "ui/document/Page.h"
#include "ui/document/Project.h"
#include "ui/element/AreaElement.h"
#include "ui/element/SymbolHolder.h"
#include "ui/timeline/InteractiveInstance.h"
#include "ui/timeline/Symbol.h"
#include "ui/visit/CopyCounter.h"
#include "ui/visit/CountVisitor.h"

void OrvelCopyWalker::VisitInstance(OrvelInstance& Instance)
{
	if (!Instance.IsUnique())
	{
		if (Pass == 0)
			Handler->ShareInstance(&Instance);
		return;
	}
	if (Pass == 0)
		Handler->CloneInstance(&Instance);
	if (Instance.Element)
		Instance.Element->Accept(*this);
}

void OrvelCopyWalker::VisitAreaElement(OrvelAreaElement& Element)
{
	if (Pass == 1)
		Element.Holder.Accept(*this);
}

void OrvelCopyWalker::VisitAutonomousAreaElement(OrvelAutonomousAreaElement& Element) { VisitAreaElement(Element); }

void OrvelCopyWalker::VisitButtonElement(OrvelButtonElement& Element) { VisitAutonomousAreaElement(Element); }

void OrvelCopyWalker::VisitSymbolRef(OrvelSymbolHolder& Holder)
{
	if (!Holder.Symbol || IsBeingCopied(Holder.Symbol))
		return;
	if (Holder.IsCopyUnique())
	{
		OrvelCopyWalker Own(*Handler, this);
		OrvelHolderVector Holders{&Holder};
		Own.CopySymbol(Holder.Document, Holder.Symbol, Holders);
		return;
	}
	for (FGroup& Group : Groups)
		if (Group.Symbol == Holder.Symbol)
		{
			OrvelAppend(Group.Holders, &Holder);
			return;
		}
	FGroup Group;
	Group.Symbol = Holder.Symbol;
	OrvelAppend(Group.Holders, &Holder);
	OrvelAppend(Groups, Group);
}

bool OrvelCopyWalker::IsBeingCopied(const OrvelSymbol* Symbol) const
{
	for (const OrvelCopyWalker* Walker = this; Walker; Walker = Walker->Outer)
		if (Walker->Source == Symbol || (Walker->Copy && Walker->Copy == Symbol))
			return true;
	return false;
}

void OrvelCopyWalker::CopySymbol(OrvelProject* Document, OrvelSymbol* Symbol, OrvelHolderVector& Holders)
{
	if (!Symbol)
		return;
	Groups.clear();
	Source = Symbol;
	Copy = Handler->BeginSymbol(Document, Symbol, Holders);
	Pass = 0;
	Symbol->Accept(*this);
	if (Copy)
	{
		Pass = 1;
		Copy->Accept(*this);
	}
	Pass = 0;
	// The groups are taken out first: the walkers below start from this
	// one, whose source and copy stay marked until the copy ends.
	OrvelVector<FGroup> Met;
	Met.swap(Groups);
	for (FGroup& Group : Met)
	{
		OrvelCopyWalker Shared(*Handler, this);
		Shared.CopySymbol(Group.Holders[0]->Document, Group.Symbol, Group.Holders);
	}
	Handler->EndSymbol();
	Source = nullptr;
	Copy = nullptr;
}

void OrvelCopyScanVisitor::VisitAreaElement(OrvelAreaElement& Element) { Element.Holder.Accept(*this); }

void OrvelCopyScanVisitor::VisitAutonomousAreaElement(OrvelAutonomousAreaElement& Element) { VisitAreaElement(Element); }

void OrvelCopyScanVisitor::VisitButtonElement(OrvelButtonElement& Element) { VisitAutonomousAreaElement(Element); }

void OrvelCopyScanVisitor::VisitSymbolRef(OrvelSymbolHolder& Holder)
{
	if (!Holder.IsCopyUnique() || !Holder.Document || !Holder.Symbol)
		return;
	OrvelHolderVector Holders{&Holder};
	Walker->CopySymbol(Holder.Document, Holder.Symbol, Holders);
}

void OrvelCountCopies(OrvelProject& Document, OrvelCountVisitor& Counts)
{
	OrvelCopyCounter Counter(Counts);
	OrvelCopyWalker Walker(Counter);
	OrvelCopyScanVisitor Scan(Walker);
	Document.Accept(Scan);
}
