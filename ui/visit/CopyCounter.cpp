#include "ui/visit/CopyCounter.h"
#include "ui/action/ActionEventHandler.h"
#include "ui/action/Actions.h"
#include "ui/base/Listener.h"
#include "ui/element/BoxVisual.h"
#include "ui/element/Element.h"
#include "ui/element/ImageElement.h"
#include "ui/element/SymbolHolder.h"
#include "ui/timeline/InteractiveInstance.h"
#include "ui/timeline/Keyframe.h"
#include "ui/timeline/Symbol.h"
#include "ui/visit/CountVisitor.h"
#include "ui/visit/PlacingHolders.h"

OrvelSymbol* OrvelCopyCounter::BeginSymbol(OrvelProject*, OrvelSymbol* Symbol, OrvelHolderVector&)
{
	Symbol->Accept(*Counts);
	return Symbol;
}

void OrvelCopyCounter::CloneInstance(OrvelInstance* Instance)
{
	OrvelSubtreeCounter Subtree(*Counts);
	Instance->Accept(Subtree);
}

void OrvelSubtreeCounter::OnElement(OrvelElement& Element)
{
	Element.Accept(*Counts);
	if (Element.Visual)
		Element.Visual->Accept(*this);
	const OrvelPlacingHolders Placing(Element);
	for (INT Index = 0; Index < Placing.Count; Index++)
		if (Placing.Holders[Index]->Symbol)
			Placing.Holders[Index]->Accept(*this);
}

template<class TAction> void OrvelSubtreeCounter::CountTargeted(TAction& Action)
{
	Action.Accept(*Counts);
	Action.Target.Accept(*this);
}

void OrvelSubtreeCounter::CountInstance(OrvelInstance& Instance)
{
	Instance.Accept(*Counts);
	if (Instance.Element)
		Instance.Element->Accept(*this);
	if (Instance.GetKeyframeCount() > 0)
		Counts->Raise(39);
	for (INT Index = 0; Index < Instance.GetKeyframeCount(); Index++)
		if (OrvelKeyframe* Keyframe = Instance.GetKeyframe(Index))
			Keyframe->Accept(*this);
}

void OrvelSubtreeCounter::VisitInstance(OrvelInstance& Instance) { CountInstance(Instance); }

void OrvelSubtreeCounter::VisitInteractiveInstance(OrvelInteractiveInstance& Instance)
{
	CountInstance(Instance);
	OrvelForEachHeld(Instance.Listeners, [this](OrvelListener* Listener) { Listener->Accept(*this); });
}

void OrvelSubtreeCounter::VisitKeyframe(OrvelKeyframe& Keyframe)
{
	Keyframe.Accept(*Counts);
	if (Keyframe.Visual)
		Keyframe.Visual->Accept(*this);
	for (INT Index = 0; Index < Keyframe.GetActionCount(); Index++)
		if (OrvelAction* Action = Keyframe.GetAction(Index))
			Action->Accept(*this);
}

void OrvelSubtreeCounter::VisitVisual(OrvelVisual& Visual) { Visual.Accept(*Counts); }

void OrvelSubtreeCounter::VisitPivotVisual(OrvelPivotVisual& Visual) { Visual.Accept(*Counts); }

void OrvelSubtreeCounter::VisitPlacedVisual(OrvelPlacedVisual& Visual) { Visual.Accept(*Counts); }

void OrvelSubtreeCounter::VisitTransformVisual(OrvelTransformVisual& Visual) { Visual.Accept(*Counts); }

void OrvelSubtreeCounter::VisitBoxVisual(OrvelBoxVisual& Visual) { Visual.Accept(*Counts); }

void OrvelSubtreeCounter::VisitTextVisual(OrvelTextVisual& Visual) { Visual.Accept(*Counts); }

void OrvelSubtreeCounter::VisitImageVisual(OrvelImageVisual& Visual) { Visual.Accept(*Counts); }

void OrvelSubtreeCounter::VisitRectVisual(OrvelRectVisual& Visual) { Visual.Accept(*Counts); }

void OrvelSubtreeCounter::VisitSymbolRef(OrvelSymbolHolder& Holder) { Holder.Accept(*Counts); }

void OrvelSubtreeCounter::VisitGotoFrameAction(OrvelGotoFrameAction& Action) { CountTargeted(Action); }

void OrvelSubtreeCounter::VisitContinueAction(OrvelContinueAction& Action) { CountTargeted(Action); }

void OrvelSubtreeCounter::VisitStopAction(OrvelStopAction& Action) { CountTargeted(Action); }

void OrvelSubtreeCounter::VisitPushPageAction(OrvelPushPageAction& Action) { CountTargeted(Action); }

void OrvelSubtreeCounter::VisitPopPageAction(OrvelPopPageAction& Action) { Action.Accept(*Counts); }

void OrvelSubtreeCounter::VisitActionEventHandler(OrvelActionEventHandler& Handler)
{
	Handler.Accept(*Counts);
	for (INT Event = 0; Event < ORVEL_EVENT_COUNT; Event++)
		for (INT Index = 0; Index < Handler.Count(Event); Index++)
			if (OrvelAction* Action = Handler.Get(Index, Event))
				Action->Accept(*this);
}
