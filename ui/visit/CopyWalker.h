#pragma once
#include "ui/base/Allocator.h"
#include "ui/visit/CopyHandler.h"
#include "ui/visit/TreeVisitor.h"
#include "core/base/Types.h"

class OrvelCountVisitor;

// The walk that decides what a symbol copy is made of. CopySymbol begins
// the copy with the handler, walks the source (pass 0: every instance
// without the unique bit is shared, every one with it cloned), then walks
// what BeginSymbol answered (pass 1: in the instances with the unique bit,
// the holders of areas, autonomous areas and buttons, the only holders
// copies follow). A holder met in pass 1 that has the copy-unique flag is
// copied at once, by a walker of its own; the other holders are grouped by
// the symbol they name, and once both passes are done each group gets one
// copy (its holders all play it), in the order the groups were first met.
// Then the handler ends the copy.
//
// A holder that names a symbol already being copied further up the walk
// (a source or a copy of this walker or of one it was started from) gets
// no copy and plays what it names: a symbol whose unique instance places
// it again would otherwise be copied without end. (Linking clears such
// holders of documents first: ui/visit/PlacementCheck.h.)
class OrvelCopyWalker : public OrvelTreeVisitor
{
public:
	explicit OrvelCopyWalker(OrvelCopyHandler& InHandler, const OrvelCopyWalker* InOuter = nullptr) : Handler(&InHandler),
																									  Outer(InOuter) {}
	OrvelCopyWalker(const OrvelCopyWalker&) = delete;
	OrvelCopyWalker& operator=(const OrvelCopyWalker&) = delete;

	// A symbol's instances (an interactive one as an instance) as the
	// tree walk takes them.
	void VisitInstance(OrvelInstance& Instance) override;
	void VisitAreaElement(OrvelAreaElement& Element) override;
	void VisitAutonomousAreaElement(OrvelAutonomousAreaElement& Element) override;
	void VisitButtonElement(OrvelButtonElement& Element) override;
	void VisitSymbolRef(OrvelSymbolHolder& Holder) override;

	// Copies Symbol, of Document, for Holders (which the copy's maker
	// points at the copy).
	void CopySymbol(OrvelProject* Document, OrvelSymbol* Symbol, OrvelHolderVector& Holders);

private:
	struct FGroup
	{
		OrvelSymbol* Symbol = nullptr;
		OrvelHolderVector Holders;
	};

	bool IsBeingCopied(const OrvelSymbol* Symbol) const;

	OrvelVector<FGroup> Groups;
	OrvelCopyHandler* Handler;
	const OrvelCopyWalker* Outer;
	// While CopySymbol runs: the source and what BeginSymbol answered.
	OrvelSymbol* Source = nullptr;
	OrvelSymbol* Copy = nullptr;
	BYTE Pass = 0;
};

// Goes over a whole document as the tree walk does (its symbols, their
// instances, their elements), into the holders of areas, autonomous areas
// and buttons, and hands every holder with the copy-unique flag, a
// document and a symbol to the walker's CopySymbol.
class OrvelCopyScanVisitor : public OrvelTreeVisitor
{
public:
	explicit OrvelCopyScanVisitor(OrvelCopyWalker& InWalker) : Walker(&InWalker) {}

	void VisitAreaElement(OrvelAreaElement& Element) override;
	void VisitAutonomousAreaElement(OrvelAutonomousAreaElement& Element) override;
	void VisitButtonElement(OrvelButtonElement& Element) override;
	void VisitSymbolRef(OrvelSymbolHolder& Holder) override;

	OrvelCopyWalker* Walker;
};

// The counting run of a linked document: every object that its pending
// symbol copies will make, counted into Counts class by class (the walker
// on a copy counter, fed by the scan), before any copy is made.
void OrvelCountCopies(OrvelProject& Document, OrvelCountVisitor& Counts);
