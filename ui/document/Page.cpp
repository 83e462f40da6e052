/*
 * Handles a page's updates, drawing, keys, focus and covering on top of what its base symbol does.
 * Keys go to the page's listeners and then to the focused instance's element, after which
 * SyncFocus catches up with any focus change that caused. Focus lives in two places, the page's
 * Focus pointer and each control's own state. Cover can take the state away while keeping the
 * pointer, and Uncover uses that pointer to give the focus back.
 */
#include "ui/document/Page.h"
#include "ui/base/Listener.h"
#include "ui/base/Renderer.h"
#include "ui/base/Visitor.h"
#include "ui/document/PageListener.h"
#include "ui/element/Element.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"
#include "platform/ImageSection.h"

ORVEL_DEFINE_POOL(OrvelPage);

namespace
{
	// Interactive instances of the class that holds listeners and state
	// bits, their element being of an interactive kind.
	OrvelInteractiveInstance* AsControl(OrvelInstance* Instance) { return Instance && Instance->IsInteractive() ? Instance->AsInteractive() : nullptr; }
}

// Gives back the references that AddListener took.
OrvelPage::~OrvelPage() { OrvelReleaseAll(Listeners); }

void OrvelPage::Accept(OrvelVisitor& Visitor) { Visitor.VisitPage(*this); }

void OrvelPage::Update(DWORD Delta)
{
	OrvelSymbol::Update(Delta);
	// Time passes for the last cursor symbol alone, the one DrawCursor shows; those beneath it
	// stand still.
	if (!CursorSymbols.empty() && CursorSymbols.back())
		CursorSymbols.back()->Update(Delta);
	OrvelListenerBase::Dispatch(Listeners, [this, Delta](OrvelPageListener* Listener) { return Listener->OnUpdate(this, Delta); });
}

void OrvelPage::Draw()
{
	OrvelListenerBase::Dispatch(Listeners, [this](OrvelPageListener* Listener) { return Listener->OnPreDraw(this); });
	OrvelSymbol::Draw();
	OrvelListenerBase::Dispatch(Listeners, [this](OrvelPageListener* Listener) { return Listener->OnPostDraw(this); });
}

void OrvelPage::SetFocus(OrvelInstance* Instance)
{
	// The old control loses the focus before the new one gets it. Passing the instance that
	// already has it runs both calls on the same control.
	if (Focus)
		if (OrvelInteractiveInstance* Old = Focus->AsInteractive())
			Old->KillFocus();
	if (Instance)
		if (OrvelInteractiveInstance* New = Instance->AsInteractive())
			New->SetFocus();
	// Assigned last, so whatever KillFocus and SetFocus run still finds the previous instance in
	// Focus.
	Focus = Instance;
}

void OrvelPage::SyncFocus()
{
	// Controls can pass the focus among themselves without going through SetFocus above, as a
	// list's keys do, so the pointer is looked up again from their state. The first focused
	// instance wins. If none is focused, Focus stays as it was, which Uncover relies on.
	for (OrvelInstance* Instance : Instances)
		if (OrvelInteractiveInstance* Interactive = Instance->AsInteractive())
			if (Interactive->IsFocused())
			{
				Focus = Instance;
				return;
			}
}

void OrvelPage::ResetFocus()
{
	OrvelInteractiveInstance* Chosen = nullptr;
	OrvelInteractiveInstance* FirstEnabled = nullptr;
	for (OrvelInstance* Instance : Instances)
	{
		OrvelInteractiveInstance* Control = AsControl(Instance);
		if (!Control || !Control->IsEnabled())
			continue;
		if (!FirstEnabled)
			FirstEnabled = Control;
		// The first enabled control with the default bit wins, else the first enabled one. With A
		// disabled but default, B enabled, and C enabled and default, the choice is C; without C
		// it is B.
		if (Control->StateFlags & OrvelInteractiveInstance::STATE_DEFAULT_FOCUS)
		{
			Chosen = Control;
			break;
		}
	}
	if (!Chosen)
		Chosen = FirstEnabled;
	// Set before any control is told, unlike in SetFocus, and null when no control is enabled.
	Focus = Chosen;
	if (!Chosen)
		return;
	// By index: the instances' listeners hear the focus change.
	for (size_t Index = 0; Index < Instances.size(); Index++)
	{
		OrvelInteractiveInstance* Control = AsControl(Instances[Index]);
		if (Control && Control != Chosen && Control->IsFocused())
			Control->KillFocus();
	}
	// Comes after the loop, so the other controls have been told to give up the focus before the
	// chosen one takes it.
	Chosen->SetFocus();
}

void OrvelPage::LinkNeighbours()
{
	for (OrvelInstance* Instance : Instances)
	{
		OrvelInteractiveInstance* Control = AsControl(Instance);
		if (!Control)
			continue;
		for (INT Direction = 0; Direction < ORVEL_DIRECTIONS; Direction++)
		{
			const DWORD Id = Control->NeighbourIds[Direction];
			// An id of 0 means no neighbour is named, and the link is left as it is.
			if (Id == 0)
				continue;
			// A neighbour may stand later in the list, so this runs once the page's instances are
			// in place. An id that finds nothing, or finds an instance that is not interactive,
			// sets the link to null.
			OrvelInstance* Neighbour = FindInstance(Id);
			Control->Neighbours[Direction] = Neighbour ? Neighbour->AsInteractive() : nullptr;
		}
	}
}

INT OrvelPage::KeyDown(const OrvelEvent* Event)
{
	OrvelListenerBase::Dispatch(Listeners, [this, Event](OrvelPageListener* Listener) { return Listener->OnKeyDown(this, Event); });
	if (!Focus)
		return 0;
	OrvelInteractiveInstance* Interactive = Focus->AsInteractive();
	// A disabled control does not get the key. SyncFocus may find another focused control, which
	// then receives the next key, not this one.
	if (Interactive && !Interactive->IsEnabled())
	{
		SyncFocus();
		return 0;
	}
	const INT Result = Focus->Element ? Focus->Element->KeyDown(Focus, Event) : 0;
	SyncFocus();
	return Result;
}

INT OrvelPage::KeyUp(const OrvelEvent* Event)
{
	OrvelListenerBase::Dispatch(Listeners, [this, Event](OrvelPageListener* Listener) { return Listener->OnKeyUp(this, Event); });
	if (!Focus)
		return 0;
	// There is no test for enabled here, so the release still reaches a control that was disabled
	// after the key went down.
	const INT Result = Focus->Element ? Focus->Element->KeyUp(Focus, Event) : 0;
	SyncFocus();
	return Result;
}

void OrvelPage::Activate()
{
	OrvelListenerBase::Dispatch(Listeners, [this](OrvelPageListener* Listener) { return Listener->OnActivate(this); });
}

void OrvelPage::ReleasePress()
{
	// Pressed is cleared before MouseLeave runs, so a call back into ReleasePress from there finds
	// nothing to release. For a list, MouseLeave drops the pressed and hover parts while its input
	// is on.
	OrvelInstance* Held = Pressed;
	Pressed = nullptr;
	if (Held && Held->Element)
		Held->Element->MouseLeave(Held);
}

void OrvelPage::Deactivate()
{
	ReleasePress();
	OrvelListenerBase::Dispatch(Listeners, [this](OrvelPageListener* Listener) { return Listener->OnDeactivate(this); });
}

void OrvelPage::Cover(OrvelPage* Covering)
{
	OrvelListenerBase::Dispatch(Listeners, [this, Covering](OrvelPageListener* Listener) { return Listener->OnCover(this, Covering); });
	// A covering page with no visible interactive instance leaves this page its press and its
	// focus.
	if (!Covering || !Covering->HasVisibleInteractive())
		return;
	ReleasePress();
	if (Focus)
		if (OrvelInteractiveInstance* Interactive = Focus->AsInteractive())
			Interactive->KillFocus();
}

void OrvelPage::Uncover(OrvelPage* Removed)
{
	OrvelListenerBase::Dispatch(Listeners, [this, Removed](OrvelPageListener* Listener) { return Listener->OnUncover(this, Removed); });
	// This also runs when Cover left the focus alone, so a control can be given the focus it
	// already has.
	if (Focus)
		if (OrvelInteractiveInstance* Interactive = Focus->AsInteractive())
			Interactive->SetFocus();
}

void OrvelPage::DrawCursor(SWORD X, SWORD Y)
{
	if (CursorSymbols.empty() || !CursorSymbols.back())
		return;
	OrvelRenderer* Renderer = GetRenderer();
	// The pointer is fetched once and tested twice, which keeps push and pop paired. Without a
	// renderer the cursor symbol is still drawn, but not moved to X, Y.
	if (Renderer)
	{
		Renderer->PushMatrix();
		Renderer->Translate((float)X, (float)Y, 0.0f);
	}
	CursorSymbols.back()->Draw();
	if (Renderer)
		Renderer->PopMatrix();
}

void OrvelPage::AddListener(OrvelPageListener* Listener)
{
	if (!Listener)
		return;
	Listener->AddRef();
	OrvelAppend(Listeners, Listener);
}

// Answers the listener added last, with a reference that the caller must release; a page without
// listeners gives null.
void OrvelPage::GetTopListener(OrvelPageListener** Out) const
{
	if (!Out)
		return;
	*Out = Listeners.empty() ? nullptr : Listeners.back();
	if (*Out)
		(*Out)->AddRef();
}

void OrvelPage::AddListenerToControls(OrvelListener* Listener)
{
	if (!Listener)
		return;
	// Reaches the controls present now; an instance added later does not get the listener.
	for (size_t Index = 0; Index < Instances.size(); Index++)
		if (OrvelInteractiveInstance* Control = AsControl(Instances[Index]))
			Control->AddListener(Listener);
}

void OrvelPage::RemoveListenersFromControls()
{
	for (size_t Index = 0; Index < Instances.size(); Index++)
		if (OrvelInteractiveInstance* Control = AsControl(Instances[Index]))
			Control->RemoveAllListeners();
}

bool OrvelPage::HasVisibleInteractive() const
{
	// Visibility is enough: a visible control that is disabled still makes Cover take the focus
	// from the page below.
	for (OrvelInstance* Instance : Instances)
		if (Instance->IsInteractive() && Instance->IsVisible())
			return true;
	return false;
}
