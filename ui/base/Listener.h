#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/Geometry.h"
#include "ui/base/Snapshot.h"
#include "core/base/Types.h"

#include <algorithm>

class OrvelInstance;
class OrvelInteractiveInstance;
class OrvelVisitor;

// Listeners: how the host and the documents' action lists hear what
// happens on instances and pages. Holders keep reference-counted listener
// pointers: adding takes a reference, removing drops one, and a drop that
// finds the count at 1 or below destroys the listener through its
// destructor. A listener whose enabled byte is 0 hears nothing. Every
// callback answers an int; non-zero means handled and ends the
// notification.

// A key or pointer event: the host's 32-bit code; a typed character
// (code 0) carries its 16-bit code unit after it, a pointer event its
// point in the coordinates of the symbol that holds the instance.
struct OrvelEvent
{
	DWORD Code = 0;
	char16_t Character = 0;
	OrvelPoint Point;
};

// The object header that every listener interface shares: the reference
// count, the virtual table, the enabled byte. (C++ places the table
// pointer itself; nothing reads the header's bytes.)
class OrvelListenerBase : public OrvelHeapObject
{
public:
	explicit OrvelListenerBase(BYTE InEnabled = 1) : Enabled(InEnabled) {}
	virtual ~OrvelListenerBase() = default;

	void AddRef() { RefCount++; }
	// Drops one reference; at a count of 1 or below destroys the listener.
	void Release()
	{
		if (RefCount <= 1)
			delete this;
		else
			RefCount--;
	}

	// The notification every sender uses: walks the holder's vector from
	// the last entry to the first, skips disabled listeners and stops at
	// the first callback that answers non-zero (the result is then 1, else
	// 0). A callback may add or remove listeners of the same vector (a
	// front-end page opens and closes pages inside a key event): the walk
	// goes over the listeners the vector held when it began, each held by
	// a reference of the walk, and calls one only while the vector still
	// holds it; one added meanwhile hears the next notification.
	template<class TListener, class TCall> static INT Dispatch(OrvelVector<TListener*>& Listeners, TCall&& Call)
	{
		const size_t Count = Listeners.size();
		if (Count == 0)
			return 0;
		OrvelSnapshot<TListener*> Walk(Count);
		for (TListener* Listener : Listeners)
		{
			Walk.Add(Listener);
			if (Listener)
				Listener->AddRef();
		}
		INT Result = 0;
		for (size_t Index = Count; Index-- > 0 && !Result;)
		{
			TListener* Listener = Walk[Index];
			if (Listener && Listener->Enabled && OrvelHolds(Listeners, Listener))
				Result = Call(Listener) ? 1 : 0;
		}
		for (size_t Index = 0; Index < Count; Index++)
			if (Walk[Index])
				Walk[Index]->Release();
		return Result;
	}

	DWORD RefCount = 0;
	BYTE Enabled;
};

// Calls Call on each listener of a holder's vector in order (the count
// read anew at each step), a reference held on each during its call: a
// call that drops the holder's reference does not destroy the listener
// under it.
template<class TListener, class TCall> void OrvelForEachHeld(const OrvelVector<TListener*>& Listeners, TCall&& Call)
{
	for (size_t Index = 0; Index < Listeners.size(); Index++)
		if (TListener* Listener = Listeners[Index])
		{
			Listener->AddRef();
			Call(Listener);
			Listener->Release();
		}
}

// Drops every reference of a holder's vector and empties it. The vector is
// emptied first: a listener destroyed here may reach its holder.
template<class TListener> void OrvelReleaseAll(OrvelVector<TListener*>& Listeners)
{
	OrvelVector<TListener*> Held;
	Held.swap(Listeners);
	for (TListener* Listener : Held)
		if (Listener)
			Listener->Release();
}

// Listener kinds: host listeners, and the documents' action event handler.
enum EOrvelListenerKind
{
	ORVEL_LISTENER_CLIENTDEFINED = 0,
	ORVEL_LISTENER_ACTIONEVENTHANDLER = 1
};

// Event kinds, in the order of the listener's callbacks.
enum EOrvelEventKind
{
	ORVEL_EVENT_SETFOCUS = 0,
	ORVEL_EVENT_KILLFOCUS,
	ORVEL_EVENT_ACTIVATE,
	ORVEL_EVENT_ESCAPE,
	ORVEL_EVENT_KEYDOWN,
	ORVEL_EVENT_KEYUP,
	ORVEL_EVENT_MOUSEDOWN,
	ORVEL_EVENT_MOUSEUP,
	ORVEL_EVENT_MOUSEDBLCLICK,
	ORVEL_EVENT_MOUSEMOVE,
	ORVEL_EVENT_MOUSEENTER,
	ORVEL_EVENT_MOUSELEAVE,
	ORVEL_EVENT_COUNT
};

// The instance listener, held by interactive instances. The front end's
// screens and the action event handler derive from it; the base answers 0
// to everything. Only the action event handler is ever visited.
class OrvelListener : public OrvelListenerBase
{
public:
	using OrvelListenerBase::OrvelListenerBase;

	virtual INT GetListenerKind() const { return ORVEL_LISTENER_CLIENTDEFINED; }
	virtual void Accept(OrvelVisitor&) {}
	virtual INT OnSetFocus(OrvelInteractiveInstance*) { return 0; }
	virtual INT OnKillFocus(OrvelInteractiveInstance*) { return 0; }
	virtual INT OnActivate(OrvelInteractiveInstance*) { return 0; }
	virtual INT OnEscape(OrvelInteractiveInstance*) { return 0; }
	virtual INT OnKeyDown(OrvelInteractiveInstance*, const OrvelEvent*) { return 0; }
	virtual INT OnKeyUp(OrvelInteractiveInstance*, const OrvelEvent*) { return 0; }
	virtual INT OnMouseDown(OrvelInteractiveInstance*, const OrvelEvent*) { return 0; }
	virtual INT OnMouseUp(OrvelInteractiveInstance*, const OrvelEvent*) { return 0; }
	virtual INT OnMouseDblClick(OrvelInteractiveInstance*, const OrvelEvent*) { return 0; }
	virtual INT OnMouseMove(OrvelInteractiveInstance*, const OrvelEvent*) { return 0; }
	virtual INT OnMouseEnter(OrvelInteractiveInstance*) { return 0; }
	virtual INT OnMouseLeave(OrvelInteractiveInstance*) { return 0; }
};

// A draw listener, asked by an instance before its element draws: the
// first listener (from the last added) that answers non-zero ends the
// asking, never the element's drawing.
class OrvelDrawListener : public OrvelListenerBase
{
public:
	using OrvelListenerBase::OrvelListenerBase;

	virtual INT OnDraw(OrvelInstance*) { return 0; }
};
