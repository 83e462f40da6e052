#pragma once
#include "ui/visit/ElementVisitor.h"
#include "core/base/Types.h"

class OrvelAction;
class OrvelElement;
class OrvelKeyframe;
class OrvelListener;

// Builds the clone of an instance of a source symbol for its copy, through
// the factory set: the instance (its keyframe index, mask mode, visible and
// unique bits and its id), its element (the element's copy operation, then
// its placing holders), its keyframes (frame, curve, visual, actions) and,
// for an interactive instance, its action event handlers with their
// actions; the front end's listeners are not carried over. A holder of the
// clone names what its template names (the copy where the template names
// the source), takes the template's time mode and copy-unique flag, and
// keeps no reference (it is born linked). Visuals are copied class by
// class: a scroll-box visual as a box visual, its scroll fields left.
// Images, fonts and string tables are not cloned: elements keep pointing
// at the same resources.
class OrvelInstanceCloner : public OrvelElementVisitor
{
public:
	OrvelInstanceCloner(OrvelSymbol* InCopy, OrvelSymbol* InSource) : Copy(InCopy),
																	  Source(InSource) {}

	// The new instance (the caller's), or null when the factory set made
	// none.
	OrvelInstance* CloneInstance(OrvelInstance& Template);

	void VisitInstance(OrvelInstance& Template) override;
	void VisitKeyframe(OrvelKeyframe& Template) override;
	void VisitVisual(OrvelVisual& Template) override;
	void VisitPivotVisual(OrvelPivotVisual& Template) override;
	void VisitPlacedVisual(OrvelPlacedVisual& Template) override;
	void VisitTransformVisual(OrvelTransformVisual& Template) override;
	void VisitBoxVisual(OrvelBoxVisual& Template) override;
	void VisitTextVisual(OrvelTextVisual& Template) override;
	void VisitImageVisual(OrvelImageVisual& Template) override;
	void VisitRectVisual(OrvelRectVisual& Template) override;
	void VisitInteractiveInstance(OrvelInteractiveInstance& Template) override;
	void VisitSymbolRef(OrvelSymbolHolder& Template) override;
	void VisitGotoFrameAction(OrvelGotoFrameAction& Template) override;
	void VisitContinueAction(OrvelContinueAction& Template) override;
	void VisitStopAction(OrvelStopAction& Template) override;
	void VisitPushPageAction(OrvelPushPageAction& Template) override;
	void VisitPopPageAction(OrvelPopPageAction& Template) override;
	void VisitActionEventHandler(OrvelActionEventHandler& Template) override;

	OrvelSymbol* Copy;
	OrvelSymbol* Source;
	// What the visit operations make and fill, all cleared at the start
	// of each clone.
	OrvelInstance* NewInstance = nullptr;
	OrvelElement* NewElement = nullptr;
	OrvelKeyframe* NewKeyframe = nullptr;
	OrvelVisual* TargetVisual = nullptr;
	OrvelAction* NewAction = nullptr;
	OrvelSymbolHolder* TargetHolder = nullptr;
	OrvelListener* NewListener = nullptr;

protected:
	// The element's copy operation, then its placing holders that have a
	// symbol.
	void OnElement(OrvelElement& Template) override;

private:
	void CloneInstanceBody(OrvelInstance& Template);
	// The target visual, when it is of the template's kind, takes the
	// template's fields as the template's class copies them.
	template<class TVisual> void CopyVisual(const TVisual& Template);
	// A new action of the template's kind as its class (null, and none
	// kept, when the factory set made none of that class).
	template<class TAction> TAction* MakeAction(const TAction& Template);
	// MakeAction, then the new action's target holder from the template's.
	template<class TAction> void CloneTargeted(TAction& Template);
};
