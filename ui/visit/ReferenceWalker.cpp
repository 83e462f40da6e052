#include "ui/visit/ReferenceWalker.h"
#include "ui/action/ActionEventHandler.h"
#include "ui/action/Actions.h"
#include "ui/base/Listener.h"
#include "ui/control/ButtonElement.h"
#include "ui/control/EditBoxElement.h"
#include "ui/control/ListElement.h"
#include "ui/element/AreaElement.h"
#include "ui/element/ImageElement.h"
#include "ui/element/Visual.h"
#include "ui/text/Text.h"
#include "ui/timeline/InteractiveInstance.h"
#include "ui/timeline/Keyframe.h"

void OrvelReferenceWalker::VisitText(OrvelText& Text) { OnText(Text); }

void OrvelReferenceWalker::VisitImageElement(OrvelImageElement& Element)
{
	if (Element.Image)
		OnImage(Element.Image);
}

void OrvelReferenceWalker::VisitList(OrvelListElement& Element)
{
	OnHolder(Element.ItemHolder);
	OnHolder(Element.PreviousHolder);
	OnHolder(Element.NextHolder);
}

void OrvelReferenceWalker::VisitEditBox(OrvelEditBoxElement& Element)
{
	OnHolder(Element.FrameHolder);
	OnHolder(Element.CaretHolder);
}

void OrvelReferenceWalker::VisitAreaElement(OrvelAreaElement& Element)
{
	OnHolder(Element.Holder);
	if (Element.DefaultImage)
		OnImage(Element.DefaultImage);
}

void OrvelReferenceWalker::VisitAutonomousAreaElement(OrvelAutonomousAreaElement& Element) { VisitAreaElement(Element); }

void OrvelReferenceWalker::VisitButtonElement(OrvelButtonElement& Element) { VisitAutonomousAreaElement(Element); }

void OrvelReferenceWalker::VisitInstance(OrvelInstance& Instance)
{
	if (Instance.Element)
		Instance.Element->Accept(*this);
	for (INT Index = 0; Index < Instance.GetKeyframeCount(); Index++)
		if (OrvelKeyframe* Keyframe = Instance.GetKeyframe(Index))
			Keyframe->Accept(*this);
}

void OrvelReferenceWalker::VisitKeyframe(OrvelKeyframe& Keyframe)
{
	if (Keyframe.Visual)
		Keyframe.Visual->Accept(*this);
	for (INT Index = 0; Index < Keyframe.GetActionCount(); Index++)
		if (OrvelAction* Action = Keyframe.GetAction(Index))
			Action->Accept(*this);
}

void OrvelReferenceWalker::VisitInteractiveInstance(OrvelInteractiveInstance& Instance)
{
	OrvelForEachHeld(Instance.Listeners, [this](OrvelListener* Listener) { Listener->Accept(*this); });
	VisitInstance(Instance);
}

void OrvelReferenceWalker::VisitGotoFrameAction(OrvelGotoFrameAction& Action) { OnHolder(Action.Target); }

void OrvelReferenceWalker::VisitContinueAction(OrvelContinueAction& Action) { OnHolder(Action.Target); }

void OrvelReferenceWalker::VisitStopAction(OrvelStopAction& Action) { OnHolder(Action.Target); }

void OrvelReferenceWalker::VisitPushPageAction(OrvelPushPageAction& Action) { OnHolder(Action.Target); }

void OrvelReferenceWalker::VisitActionEventHandler(OrvelActionEventHandler& Handler)
{
	for (INT Event = 0; Event < ORVEL_EVENT_COUNT; Event++)
		for (INT Index = 0; Index < Handler.Count(Event); Index++)
			if (OrvelAction* Action = Handler.Get(Index, Event))
				Action->Accept(*this);
}
