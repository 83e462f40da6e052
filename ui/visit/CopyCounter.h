#pragma once
#include "ui/visit/CopyHandler.h"
#include "ui/visit/ElementVisitor.h"

class OrvelCountVisitor;
class OrvelElement;

// The copy handler of the counting run: counts, into a count visitor,
// every object a copy will make. The symbol is counted at its beginning,
// and the walk's second pass goes over the source itself (BeginSymbol
// answers it); each instance to clone is counted with all it holds.
class OrvelCopyCounter : public OrvelCopyHandler
{
public:
	explicit OrvelCopyCounter(OrvelCountVisitor& InCounts) : Counts(&InCounts) {}

	OrvelSymbol* BeginSymbol(OrvelProject* Document, OrvelSymbol* Symbol, OrvelHolderVector& Holders) override;
	void EndSymbol() override {}
	void ShareInstance(OrvelInstance*) override {}
	void CloneInstance(OrvelInstance* Instance) override;

	OrvelCountVisitor* Counts;
};

// Counts an instance as its clone will be made: the instance, its element
// and the element's visual, its keyframe vector (counter 39) and keyframes
// with their visuals and actions, an interactive instance's listeners (a
// reference held on each during the call) with their actions. Placed
// symbols are not entered: a clone's holders name symbols, which the copy
// walk copies on its own.
class OrvelSubtreeCounter : public OrvelElementVisitor
{
public:
	explicit OrvelSubtreeCounter(OrvelCountVisitor& InCounts) : Counts(&InCounts) {}

	void VisitInstance(OrvelInstance& Instance) override;
	void VisitKeyframe(OrvelKeyframe& Keyframe) override;
	void VisitVisual(OrvelVisual& Visual) override;
	void VisitPivotVisual(OrvelPivotVisual& Visual) override;
	void VisitPlacedVisual(OrvelPlacedVisual& Visual) override;
	void VisitTransformVisual(OrvelTransformVisual& Visual) override;
	void VisitBoxVisual(OrvelBoxVisual& Visual) override;
	void VisitTextVisual(OrvelTextVisual& Visual) override;
	void VisitImageVisual(OrvelImageVisual& Visual) override;
	void VisitRectVisual(OrvelRectVisual& Visual) override;
	void VisitInteractiveInstance(OrvelInteractiveInstance& Instance) override;
	void VisitSymbolRef(OrvelSymbolHolder& Holder) override;
	void VisitGotoFrameAction(OrvelGotoFrameAction& Action) override;
	void VisitContinueAction(OrvelContinueAction& Action) override;
	void VisitStopAction(OrvelStopAction& Action) override;
	void VisitPushPageAction(OrvelPushPageAction& Action) override;
	void VisitPopPageAction(OrvelPopPageAction& Action) override;
	void VisitActionEventHandler(OrvelActionEventHandler& Handler) override;

	OrvelCountVisitor* Counts;

protected:
	// The element counted, then its visual, then each placing holder that
	// has a symbol.
	void OnElement(OrvelElement& Element) override;

private:
	void CountInstance(OrvelInstance& Instance);
	// The action counted, then its target holder.
	template<class TAction> void CountTargeted(TAction& Action);
};
