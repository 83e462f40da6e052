#pragma once
#include "ui/base/Visitor.h"
#include "core/base/Types.h"

// Counts objects class by class as each one's Accept reaches it, so that
// a reader can enlarge its per-class object pools before symbol copies are
// made. Counter k (1 to 56) counts what a document's class count k - 1
// counts:
//
//    1 area symbols        17 rect visuals        31 GotoFrame actions
//    2 pages               18 image elements      32 Stop actions
//    3 button symbols      19 texts               33 Continue actions
//    5 cursor symbols      21 rectangle shapes    34 PushPage actions
//    6 instances           22 edit boxes          35 PopPage actions
//    7 interactive inst.   23 lists               36 action event handlers
//   10 pivot visuals       25 placeholders        37 keyframes
//   11 placed visuals      26 area elements       38 action vectors
//   12 transform visuals   27 autonomous areas    39 keyframe vectors
//   13 box visuals (the    28 button elements     56 string entries
//      scroll-box too)
//   14 text visuals
//   16 image visuals
//
// A keyframe also raises 38 when its action vector holds an action, and a
// handler raises 38 once for each of its twelve event lists that holds
// one: 38 counts action vectors, not actions. 39 is raised by the copy
// count's subtree walk (ui/visit/CopyCounter.h), not here. The visitor
// does not walk: each Accept counts one object. Holders, the abstract
// element, text base and visual, images, fonts, text styles, string tables
// and documents are not counted, and counters 4, 8, 9, 15, 20, 24, 29, 30
// and 40 to 55 are never raised.
class OrvelCountVisitor : public OrvelVisitor
{
public:
	static constexpr INT CounterCount = 56;

	// Counter 1 to 56; 0 for any other index.
	DWORD Get(INT Counter) const { return Counter >= 1 && Counter <= CounterCount ? Counters[Counter - 1] : 0; }
	void Raise(INT Counter)
	{
		if (Counter >= 1 && Counter <= CounterCount)
			Counters[Counter - 1]++;
	}

	void VisitText(OrvelText&) override { Raise(19); }
	void VisitImageElement(OrvelImageElement&) override { Raise(18); }
	void VisitRectShape(OrvelRectShapeElement&) override { Raise(21); }
	void VisitList(OrvelListElement&) override { Raise(23); }
	void VisitEditBox(OrvelEditBoxElement&) override { Raise(22); }
	void VisitPlaceholder(OrvelPlaceholderElement&) override { Raise(25); }
	void VisitAreaElement(OrvelAreaElement&) override { Raise(26); }
	void VisitAutonomousAreaElement(OrvelAutonomousAreaElement&) override { Raise(27); }
	void VisitButtonElement(OrvelButtonElement&) override { Raise(28); }
	void VisitSymbol(OrvelSymbol&) override { Raise(1); }
	void VisitPage(OrvelPage&) override { Raise(2); }
	void VisitButtonSymbol(OrvelButtonSymbol&) override { Raise(3); }
	void VisitCursorSymbol(OrvelCursorSymbol&) override { Raise(5); }
	void VisitInstance(OrvelInstance&) override { Raise(6); }
	void VisitKeyframe(OrvelKeyframe& Keyframe) override;
	void VisitPivotVisual(OrvelPivotVisual&) override { Raise(10); }
	void VisitPlacedVisual(OrvelPlacedVisual&) override { Raise(11); }
	void VisitTransformVisual(OrvelTransformVisual&) override { Raise(12); }
	void VisitBoxVisual(OrvelBoxVisual&) override { Raise(13); }
	void VisitTextVisual(OrvelTextVisual&) override { Raise(14); }
	void VisitImageVisual(OrvelImageVisual&) override { Raise(16); }
	void VisitRectVisual(OrvelRectVisual&) override { Raise(17); }
	void VisitInteractiveInstance(OrvelInteractiveInstance&) override { Raise(7); }
	void VisitGotoFrameAction(OrvelGotoFrameAction&) override { Raise(31); }
	void VisitContinueAction(OrvelContinueAction&) override { Raise(33); }
	void VisitStopAction(OrvelStopAction&) override { Raise(32); }
	void VisitPushPageAction(OrvelPushPageAction&) override { Raise(34); }
	void VisitPopPageAction(OrvelPopPageAction&) override { Raise(35); }
	void VisitActionEventHandler(OrvelActionEventHandler& Handler) override;
	void VisitStringEntry(OrvelStringEntry&) override { Raise(56); }

private:
	DWORD Counters[CounterCount] = {};
};
