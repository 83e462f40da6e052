#pragma once
#include "ui/visit/TreeVisitor.h"

class OrvelImage;

// The tree walk taken down to every reference a document's objects hold:
// besides each instance's element, its keyframes (their visuals and
// actions) and, for an interactive instance, its listeners (a reference
// held on each while it is visited; only the action event handler answers)
// with their actions event by event. Each symbol holder met (an area's,
// a list's three in member order, an edit box's frame then caret, an
// action's target; PopPage names none), each image pointer of an image
// element and each area's default image, and each text element, are
// handed to the derived visitor's operations below.
class OrvelReferenceWalker : public OrvelTreeVisitor
{
public:
	void VisitText(OrvelText& Text) override;
	void VisitImageElement(OrvelImageElement& Element) override;
	void VisitList(OrvelListElement& Element) override;
	void VisitEditBox(OrvelEditBoxElement& Element) override;
	// The holder, then the default image.
	void VisitAreaElement(OrvelAreaElement& Element) override;
	// As an area.
	void VisitAutonomousAreaElement(OrvelAutonomousAreaElement& Element) override;
	// As an autonomous area.
	void VisitButtonElement(OrvelButtonElement& Element) override;
	// The element, then every keyframe in order.
	void VisitInstance(OrvelInstance& Instance) override;
	// The visual, then every action in order.
	void VisitKeyframe(OrvelKeyframe& Keyframe) override;
	// Every listener, then as an instance.
	void VisitInteractiveInstance(OrvelInteractiveInstance& Instance) override;
	void VisitGotoFrameAction(OrvelGotoFrameAction& Action) override;
	void VisitContinueAction(OrvelContinueAction& Action) override;
	void VisitStopAction(OrvelStopAction& Action) override;
	void VisitPushPageAction(OrvelPushPageAction& Action) override;
	void VisitPopPageAction(OrvelPopPageAction&) override {}
	// Every action of events 0 to 11, in order.
	void VisitActionEventHandler(OrvelActionEventHandler& Handler) override;

protected:
	virtual void OnHolder(OrvelSymbolHolder& Holder) = 0;
	// A non-null image pointer an element holds; the operation may change
	// it.
	virtual void OnImage(OrvelImage*& Image) = 0;
	virtual void OnText(OrvelText& Text) = 0;
};
