#include "ui/timeline/InteractiveInstance.h"
#include "ui/base/Listener.h"
#include "ui/base/Visitor.h"
#include "ui/element/Element.h"
#include "platform/ImageSection.h"

ORVEL_DEFINE_POOL(OrvelInteractiveInstance);

OrvelInteractiveInstance::~OrvelInteractiveInstance() { OrvelReleaseAll(Listeners); }

void OrvelInteractiveInstance::Accept(OrvelVisitor& Visitor) { Visitor.VisitInteractiveInstance(*this); }

INT OrvelInteractiveInstance::GetState() const
{
	if (!IsEnabled())
		return ORVEL_STATE_DISABLED;
	if (IsPressed())
		return ORVEL_STATE_PRESSED;
	if (IsHover())
		return ORVEL_STATE_OVER;
	if (IsFocused())
		return ORVEL_STATE_SELECTED;
	return ORVEL_STATE_ENABLED;
}

void OrvelInteractiveInstance::TellElement()
{
	if (Element)
		Element->OnStateChanged(this);
}

void OrvelInteractiveInstance::ChangeBit(BYTE Bit, bool On)
{
	StateFlags = (BYTE)(On ? StateFlags | Bit : StateFlags & ~Bit);
}

INT OrvelInteractiveInstance::SetFocus()
{
	if (!IsEnabled())
		return 0;
	ChangeBit(STATE_FOCUSED, true);
	TellElement();
	return OrvelListener::Dispatch(Listeners, [this](OrvelListener* Listener) { return Listener->OnSetFocus(this); });
}

INT OrvelInteractiveInstance::KillFocus()
{
	ChangeBit(STATE_FOCUSED, false);
	TellElement();
	return OrvelListener::Dispatch(Listeners, [this](OrvelListener* Listener) { return Listener->OnKillFocus(this); });
}

INT OrvelInteractiveInstance::Activate()
{
	if (!IsEnabled())
		return 0;
	return OrvelListener::Dispatch(Listeners, [this](OrvelListener* Listener) { return Listener->OnActivate(this); });
}

INT OrvelInteractiveInstance::Escape()
{
	if (!IsEnabled())
		return 0;
	return OrvelListener::Dispatch(Listeners, [this](OrvelListener* Listener) { return Listener->OnEscape(this); });
}

void OrvelInteractiveInstance::SetPressed(bool On)
{
	if (!IsEnabled() || IsPressed() == On)
		return;
	ChangeBit(STATE_PRESSED, On);
	TellElement();
}

void OrvelInteractiveInstance::SetHover(bool On)
{
	if (!IsEnabled() || IsHover() == On)
		return;
	ChangeBit(STATE_HOVER, On);
	TellElement();
}

INT OrvelInteractiveInstance::NotifyKeyDown(const OrvelEvent* Event)
{
	return OrvelListener::Dispatch(Listeners, [this, Event](OrvelListener* Listener) { return Listener->OnKeyDown(this, Event); });
}

INT OrvelInteractiveInstance::NotifyKeyUp(const OrvelEvent* Event)
{
	return OrvelListener::Dispatch(Listeners, [this, Event](OrvelListener* Listener) { return Listener->OnKeyUp(this, Event); });
}

INT OrvelInteractiveInstance::NotifyMouseDown(const OrvelEvent* Event)
{
	return OrvelListener::Dispatch(Listeners, [this, Event](OrvelListener* Listener) { return Listener->OnMouseDown(this, Event); });
}

INT OrvelInteractiveInstance::NotifyMouseUp(const OrvelEvent* Event)
{
	return OrvelListener::Dispatch(Listeners, [this, Event](OrvelListener* Listener) { return Listener->OnMouseUp(this, Event); });
}

INT OrvelInteractiveInstance::NotifyMouseDblClick(const OrvelEvent* Event)
{
	return OrvelListener::Dispatch(Listeners, [this, Event](OrvelListener* Listener) { return Listener->OnMouseDblClick(this, Event); });
}

INT OrvelInteractiveInstance::NotifyMouseMove(const OrvelEvent* Event)
{
	return OrvelListener::Dispatch(Listeners, [this, Event](OrvelListener* Listener) { return Listener->OnMouseMove(this, Event); });
}

INT OrvelInteractiveInstance::NotifyMouseEnter()
{
	return OrvelListener::Dispatch(Listeners, [this](OrvelListener* Listener) { return Listener->OnMouseEnter(this); });
}

INT OrvelInteractiveInstance::NotifyMouseLeave()
{
	return OrvelListener::Dispatch(Listeners, [this](OrvelListener* Listener) { return Listener->OnMouseLeave(this); });
}

OrvelInteractiveInstance* OrvelInteractiveInstance::MoveFocus(INT Direction)
{
	if (Direction < 0 || Direction >= ORVEL_DIRECTIONS)
		return this;
	// The walk, and a second pointer at half its pace: when they meet, the
	// walk has entered a loop that holds neither this instance nor an
	// enabled one (each instance the walk reached was tested), and it ends.
	OrvelInteractiveInstance* Walk = this;
	OrvelInteractiveInstance* Trail = this;
	for (bool TrailMoves = false;; TrailMoves = !TrailMoves)
	{
		Walk = Walk->Neighbours[Direction];
		if (!Walk || Walk == this || Walk->IsEnabled())
			break;
		if (TrailMoves)
		{
			Trail = Trail->Neighbours[Direction];
			if (Trail == Walk)
			{
				Walk = nullptr;
				break;
			}
		}
	}
	if (!Walk || Walk == this)
		return this;
	KillFocus();
	Walk->SetFocus();
	return Walk;
}

void OrvelInteractiveInstance::AddListener(OrvelListener* Listener)
{
	if (!Listener)
		return;
	Listener->AddRef();
	OrvelAppend(Listeners, Listener);
}

void OrvelInteractiveInstance::RemoveListener(OrvelListener* Listener)
{
	if (OrvelRemoveFirst(Listeners, Listener))
		Listener->Release();
}

void OrvelInteractiveInstance::RemoveAllListeners() { OrvelReleaseAll(Listeners); }
