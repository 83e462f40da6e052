#include "ui/visit/InstanceCloner.h"
#include "ui/action/ActionEventHandler.h"
#include "ui/action/Actions.h"
#include "ui/base/Listener.h"
#include "ui/document/FactorySet.h"
#include "ui/document/SymbolRef.h"
#include "ui/element/BoxVisual.h"
#include "ui/element/Element.h"
#include "ui/element/ImageElement.h"
#include "ui/element/SymbolHolder.h"
#include "ui/element/TimeMode.h"
#include "ui/timeline/InteractiveInstance.h"
#include "ui/timeline/Keyframe.h"
#include "ui/timeline/Symbol.h"
#include "ui/visit/PlacingHolders.h"

OrvelInstance* OrvelInstanceCloner::CloneInstance(OrvelInstance& Template)
{
	NewInstance = nullptr;
	NewElement = nullptr;
	NewKeyframe = nullptr;
	TargetVisual = nullptr;
	NewAction = nullptr;
	TargetHolder = nullptr;
	NewListener = nullptr;
	Template.Accept(*this);
	return NewInstance;
}

void OrvelInstanceCloner::CloneInstanceBody(OrvelInstance& Template)
{
	OrvelFactorySet* Factories = GetFactorySet();
	if (!Factories || !Template.Element)
		return;
	NewInstance = Factories->CreateInstance(Template.Element->GetKind());
	if (!NewInstance)
		return;
	NewInstance->SetKeyframeIndex(Template.GetKeyframeIndex());
	NewInstance->SetMaskMode(Template.GetMaskMode());
	NewInstance->SetVisible(Template.IsVisible());
	NewInstance->SetUnique(Template.IsUnique());
	NewInstance->Id = Template.Id;
	NewElement = NewInstance->Element;
	if (NewElement)
		Template.Element->Accept(*this);
	for (INT Index = 0; Index < Template.GetKeyframeCount(); Index++)
	{
		NewKeyframe = nullptr;
		if (OrvelKeyframe* Keyframe = Template.GetKeyframe(Index))
			Keyframe->Accept(*this);
		NewInstance->AddKeyframe(NewKeyframe);
	}
}

void OrvelInstanceCloner::VisitInstance(OrvelInstance& Template) { CloneInstanceBody(Template); }

void OrvelInstanceCloner::VisitInteractiveInstance(OrvelInteractiveInstance& Template)
{
	CloneInstanceBody(Template);
	OrvelInteractiveInstance* Interactive = NewInstance ? NewInstance->AsInteractive() : nullptr;
	if (!Interactive)
		return;
	OrvelForEachHeld(Template.Listeners, [this, Interactive](OrvelListener* Listener) {
		NewListener = nullptr;
		Listener->Accept(*this);
		// The instance's reference is the only one kept.
		if (NewListener)
			Interactive->AddListener(NewListener);
	});
}

void OrvelInstanceCloner::OnElement(OrvelElement& Template)
{
	if (!NewElement)
		return;
	NewElement->CopyFrom(Template);
	const OrvelPlacingHolders From(Template);
	const OrvelPlacingHolders To(*NewElement);
	// Born linked: no holder of the clone keeps a reference.
	for (INT Index = 0; Index < To.Count; Index++)
		To.Holders[Index]->Reference.Discard();
	for (INT Index = 0; Index < From.Count && Index < To.Count; Index++)
		if (From.Holders[Index]->Symbol)
		{
			TargetHolder = To.Holders[Index];
			From.Holders[Index]->Accept(*this);
		}
	TargetHolder = nullptr;
}

void OrvelInstanceCloner::VisitSymbolRef(OrvelSymbolHolder& Template)
{
	if (!TargetHolder)
		return;
	OrvelSymbolHolder& Target = *TargetHolder;
	Target.Reference.Discard();
	OrvelSymbolRef::Set(Target, Template.Document, Template.Symbol == Source ? Copy : Template.Symbol);
	if (Template.TimeMode)
		if (const OrvelTimeMode* Mode = OrvelTimeModes::Get(Template.TimeMode->GetKind()))
			Target.TimeMode = Mode;
	Target.Flags = (BYTE)((Target.Flags & ~OrvelSymbolHolder::FLAG_COPY_UNIQUE) | (Template.Flags & OrvelSymbolHolder::FLAG_COPY_UNIQUE));
}

void OrvelInstanceCloner::VisitKeyframe(OrvelKeyframe& Template)
{
	OrvelFactorySet* Factories = GetFactorySet();
	if (!Factories || !NewInstance || !NewInstance->Element)
		return;
	NewKeyframe = Factories->CreateKeyframe(NewInstance->Element->GetKind());
	if (!NewKeyframe)
		return;
	NewKeyframe->SetFrame(Template.GetFrame());
	NewKeyframe->SetCurve(Template.GetCurve());
	TargetVisual = NewKeyframe->Visual;
	if (Template.Visual && TargetVisual)
		Template.Visual->Accept(*this);
	TargetVisual = nullptr;
	OrvelKeyframe* Keyframe = NewKeyframe;
	Keyframe->ReserveActions(Template.GetActionCount());
	for (INT Index = 0; Index < Template.GetActionCount(); Index++)
	{
		NewAction = nullptr;
		if (OrvelAction* Action = Template.GetAction(Index))
			Action->Accept(*this);
		if (NewAction)
			Keyframe->AddAction(NewAction);
	}
	NewAction = nullptr;
}

template<class TVisual> void OrvelInstanceCloner::CopyVisual(const TVisual& Template)
{
	// The target as the template's class, when it is of its kind.
	if (!OrvelSameVisualKind(TargetVisual, &Template))
		return;
	if (TVisual* Visual = dynamic_cast<TVisual*>(TargetVisual))
		Visual->TVisual::CopyFrom(Template);
}

// Each visual class copies its own fields and its bases' (a qualified,
// not a virtual, call): what the template is visited as is what is copied.

void OrvelInstanceCloner::VisitVisual(OrvelVisual& Template) { CopyVisual(Template); }

void OrvelInstanceCloner::VisitPivotVisual(OrvelPivotVisual& Template) { CopyVisual(Template); }

void OrvelInstanceCloner::VisitPlacedVisual(OrvelPlacedVisual& Template) { CopyVisual(Template); }

void OrvelInstanceCloner::VisitTransformVisual(OrvelTransformVisual& Template) { CopyVisual(Template); }

void OrvelInstanceCloner::VisitBoxVisual(OrvelBoxVisual& Template) { CopyVisual(Template); }

void OrvelInstanceCloner::VisitTextVisual(OrvelTextVisual& Template) { CopyVisual(Template); }

void OrvelInstanceCloner::VisitImageVisual(OrvelImageVisual& Template) { CopyVisual(Template); }

void OrvelInstanceCloner::VisitRectVisual(OrvelRectVisual& Template) { CopyVisual(Template); }

template<class TAction> TAction* OrvelInstanceCloner::MakeAction(const TAction& Template)
{
	OrvelFactorySet* Factories = GetFactorySet();
	NewAction = Factories ? Factories->CreateAction(Template.GetKind()) : nullptr;
	TAction* Made = dynamic_cast<TAction*>(NewAction);
	if (!Made)
	{
		delete NewAction;
		NewAction = nullptr;
	}
	return Made;
}

template<class TAction> void OrvelInstanceCloner::CloneTargeted(TAction& Template)
{
	TAction* Made = MakeAction(Template);
	if (!Made)
		return;
	TargetHolder = &Made->Target;
	Template.Target.Accept(*this);
	TargetHolder = nullptr;
}

void OrvelInstanceCloner::VisitGotoFrameAction(OrvelGotoFrameAction& Template)
{
	CloneTargeted(Template);
	if (OrvelGotoFrameAction* Made = static_cast<OrvelGotoFrameAction*>(NewAction))
		Made->Frame = Template.Frame;
}

void OrvelInstanceCloner::VisitContinueAction(OrvelContinueAction& Template) { CloneTargeted(Template); }

void OrvelInstanceCloner::VisitStopAction(OrvelStopAction& Template) { CloneTargeted(Template); }

void OrvelInstanceCloner::VisitPushPageAction(OrvelPushPageAction& Template)
{
	CloneTargeted(Template);
	if (OrvelPushPageAction* Made = static_cast<OrvelPushPageAction*>(NewAction))
	{
		Made->Exclusive = Template.Exclusive;
		Made->Layer = Template.Layer;
	}
}

void OrvelInstanceCloner::VisitPopPageAction(OrvelPopPageAction& Template)
{
	if (OrvelPopPageAction* Made = MakeAction(Template))
		Made->Layer = Template.Layer;
}

void OrvelInstanceCloner::VisitActionEventHandler(OrvelActionEventHandler& Template)
{
	OrvelFactorySet* Factories = GetFactorySet();
	OrvelActionEventHandler* Handler = Factories ? Factories->CreateActionHandler(Template.GetListenerKind()) : nullptr;
	NewListener = Handler;
	if (!Handler)
		return;
	for (INT Event = 0; Event < ORVEL_EVENT_COUNT; Event++)
	{
		Handler->Reserve(Template.Count(Event), Event);
		for (INT Index = 0; Index < Template.Count(Event); Index++)
		{
			NewAction = nullptr;
			if (OrvelAction* Action = Template.Get(Index, Event))
				Action->Accept(*this);
			if (NewAction)
				Handler->AddAction(NewAction, Event);
		}
	}
	NewAction = nullptr;
}
