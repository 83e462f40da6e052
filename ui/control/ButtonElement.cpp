/*
 * Turns key releases and pointer events on a button into pressed and hover changes, activation,
 * escape and focus moves of its interactive instance. Every input handler runs the OrvelElement
 * base first, whether or not HandlesInput is set, and then acts on the instance. OnStateChanged
 * poses the placed symbol from the instance's state.
 */
#include "ui/control/ButtonElement.h"
#include "ui/base/Listener.h"
#include "ui/base/Visitor.h"
#include "ui/control/ControlKeys.h"
#include "ui/control/ControlState.h"
#include "ui/timeline/InteractiveInstance.h"
#include "platform/ImageSection.h"

ORVEL_DEFINE_POOL(OrvelButtonElement);

void OrvelButtonElement::Accept(OrvelVisitor& Visitor) { Visitor.VisitButtonElement(*this); }

INT OrvelButtonElement::KeyDown(OrvelInstance* Instance, const OrvelEvent* Event) { return OrvelElement::KeyDown(Instance, Event); }

INT OrvelButtonElement::KeyUp(OrvelInstance* Instance, const OrvelEvent* Event)
{
	const INT Heard = OrvelElement::KeyUp(Instance, Event);
	OrvelInteractiveInstance* Interactive = Instance ? Instance->AsInteractive() : nullptr;
	if (!HandlesInput || !Interactive || !Event)
		return Heard;
	// A recognised action returns 1 and discards Heard: code 40 moves the focus down and answers 1
	// even if the base answered 0.
	switch (OrvelControlKeyAction(Event->Code))
	{
	case ORVEL_CONTROL_ACTIVATE: Interactive->Activate(); return 1;
	case ORVEL_CONTROL_ESCAPE: Interactive->Escape(); return 1;
	case ORVEL_CONTROL_LEFT: Interactive->MoveFocus(ORVEL_DIRECTION_LEFT); return 1;
	case ORVEL_CONTROL_UP: Interactive->MoveFocus(ORVEL_DIRECTION_UP); return 1;
	case ORVEL_CONTROL_RIGHT: Interactive->MoveFocus(ORVEL_DIRECTION_RIGHT); return 1;
	case ORVEL_CONTROL_DOWN: Interactive->MoveFocus(ORVEL_DIRECTION_DOWN); return 1;
	// Codes 35 and 36 map to END and HOME, which have no case here, so they land here like unknown
	// keys.
	default: Interactive->SetPressed(false); return Heard;
	}
}

INT OrvelButtonElement::MouseDown(OrvelInstance* Instance, const OrvelEvent* Event)
{
	OrvelElement::MouseDown(Instance, Event);
	OrvelInteractiveInstance* Interactive = Instance ? Instance->AsInteractive() : nullptr;
	if (HandlesInput && Interactive)
		Interactive->SetPressed(true);
	// The base's answer is dropped; HandlesInput alone decides the result.
	return HandlesInput ? 0 : 1;
}

INT OrvelButtonElement::MouseUp(OrvelInstance* Instance, const OrvelEvent* Event)
{
	OrvelElement::MouseUp(Instance, Event);
	OrvelInteractiveInstance* Interactive = Instance ? Instance->AsInteractive() : nullptr;
	if (HandlesInput && Interactive)
	{
		// No hit test: a release anywhere activates.
		Interactive->SetPressed(false);
		// Pressed is already cleared, so code run by the activation finds the button released.
		Interactive->Activate();
	}
	return HandlesInput ? 0 : 1;
}

INT OrvelButtonElement::MouseEnter(OrvelInstance* Instance)
{
	OrvelElement::MouseEnter(Instance);
	// Hover follows the pointer even when HandlesInput is 0.
	if (OrvelInteractiveInstance* Interactive = Instance ? Instance->AsInteractive() : nullptr)
		Interactive->SetHover(true);
	return HandlesInput ? 0 : 1;
}

INT OrvelButtonElement::MouseLeave(OrvelInstance* Instance)
{
	OrvelElement::MouseLeave(Instance);
	if (OrvelInteractiveInstance* Interactive = Instance ? Instance->AsInteractive() : nullptr)
	{
		Interactive->SetHover(false);
		// Leaving also ends a press, so the button does not stay pressed once the pointer is gone.
		Interactive->SetPressed(false);
	}
	return HandlesInput ? 0 : 1;
}

void OrvelButtonElement::OnStateChanged(OrvelInteractiveInstance* Instance)
{
	// A null instance leaves the symbol's pose and the button's clock untouched.
	if (Instance)
		OrvelPoseState(Holder.Symbol, Instance->GetState(), Holder.TimeMode, OwnTime, OwnPlaying);
}
