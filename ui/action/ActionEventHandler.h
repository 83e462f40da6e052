#pragma once
#include "ui/base/ClassPool.h"
#include "ui/base/Listener.h"
#include "core/base/Types.h"

class OrvelAction;
class OrvelActionVector;
class OrvelVisitor;

// The documents' listener (kind ACTIONEVENTHANDLER): one list of owned
// actions for each event kind (EOrvelEventKind), made on first use, so
// that a button press can push a page without any host code. Each event
// runs its list in order and answers 0: the instance's other listeners
// hear the event too.
class OrvelActionEventHandler : public OrvelListener
{
	ORVEL_POOLED_CLASS(OrvelActionEventHandler)
public:
	explicit OrvelActionEventHandler(BYTE InEnabled = 1) : OrvelListener(InEnabled) {}
	// Destroys every action of every list, then the lists.
	~OrvelActionEventHandler() override;
	OrvelActionEventHandler(const OrvelActionEventHandler&) = delete;
	OrvelActionEventHandler& operator=(const OrvelActionEventHandler&) = delete;

	INT GetListenerKind() const override { return ORVEL_LISTENER_ACTIONEVENTHANDLER; }
	void Accept(OrvelVisitor& Visitor) override;
	void Touch() {}
	INT OnSetFocus(OrvelInteractiveInstance*) override { return Run(ORVEL_EVENT_SETFOCUS); }
	INT OnKillFocus(OrvelInteractiveInstance*) override { return Run(ORVEL_EVENT_KILLFOCUS); }
	INT OnActivate(OrvelInteractiveInstance*) override { return Run(ORVEL_EVENT_ACTIVATE); }
	INT OnEscape(OrvelInteractiveInstance*) override { return Run(ORVEL_EVENT_ESCAPE); }
	INT OnKeyDown(OrvelInteractiveInstance*, const OrvelEvent*) override { return Run(ORVEL_EVENT_KEYDOWN); }
	INT OnKeyUp(OrvelInteractiveInstance*, const OrvelEvent*) override { return Run(ORVEL_EVENT_KEYUP); }
	INT OnMouseDown(OrvelInteractiveInstance*, const OrvelEvent*) override { return Run(ORVEL_EVENT_MOUSEDOWN); }
	INT OnMouseUp(OrvelInteractiveInstance*, const OrvelEvent*) override { return Run(ORVEL_EVENT_MOUSEUP); }
	INT OnMouseDblClick(OrvelInteractiveInstance*, const OrvelEvent*) override { return Run(ORVEL_EVENT_MOUSEDBLCLICK); }
	INT OnMouseMove(OrvelInteractiveInstance*, const OrvelEvent*) override { return Run(ORVEL_EVENT_MOUSEMOVE); }
	INT OnMouseEnter(OrvelInteractiveInstance*) override { return Run(ORVEL_EVENT_MOUSEENTER); }
	INT OnMouseLeave(OrvelInteractiveInstance*) override { return Run(ORVEL_EVENT_MOUSELEAVE); }

	// Appends an action (owned) to an event's list; an event kind outside
	// the twelve destroys it.
	void AddAction(OrvelAction* Action, INT Event);
	// Room for Count actions in an event's list; nothing for a count of 0
	// or below.
	void Reserve(INT Count, INT Event);
	// 0 for a list never made.
	INT Count(INT Event) const;
	// Null for an index past the list.
	OrvelAction* Get(INT Index, INT Event) const;

private:
	// The event's list, made when Make is set (null when it cannot be).
	OrvelActionVector* List(INT Event, bool Make);
	// Runs the event's actions in order; 0.
	INT Run(INT Event);

	OrvelActionVector* Lists[ORVEL_EVENT_COUNT] = {};
};
