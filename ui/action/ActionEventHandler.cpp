/*
 * Keeps one lazily made list of owned actions per event kind and runs a kind's list when its event
 * arrives. AddAction and Reserve go through List, which checks the kind and makes the list, while
 * Count and Get read without making one. Run works through Count and Get, so an event without a
 * list runs nothing.
 */
#include "ui/action/ActionEventHandler.h"
#include "ui/base/Visitor.h"
#include "ui/timeline/Action.h"
#include "platform/ImageSection.h"

ORVEL_DEFINE_POOL(OrvelActionEventHandler);

OrvelActionEventHandler::~OrvelActionEventHandler()
{
	for (OrvelActionVector*& Actions : Lists)
	{
		delete Actions;
		Actions = nullptr;
	}
}

void OrvelActionEventHandler::Accept(OrvelVisitor& Visitor) { Visitor.VisitActionEventHandler(*this); }

OrvelActionVector* OrvelActionEventHandler::List(INT Event, bool Make)
{
	if (Event < 0 || Event >= ORVEL_EVENT_COUNT)
		return nullptr;
	if (!Lists[Event] && Make)
		Lists[Event] = new OrvelActionVector();
	return Lists[Event];
}

void OrvelActionEventHandler::AddAction(OrvelAction* Action, INT Event)
{
	OrvelActionVector* Actions = List(Event, true);
	if (!Actions)
	{
		// The handler owns the action from the call on, so the caller must not use it after an
		// unlisted kind.
		delete Action;
		return;
	}
	if (Action)
		OrvelAppend(Actions->Items, Action);
}

void OrvelActionEventHandler::Reserve(INT Count, INT Event)
{
	if (Count <= 0)
		return;
	if (OrvelActionVector* Actions = List(Event, true))
		Actions->Items.reserve((size_t)Count);
}

INT OrvelActionEventHandler::Count(INT Event) const
{
	if (Event < 0 || Event >= ORVEL_EVENT_COUNT || !Lists[Event])
		return 0;
	return (INT)Lists[Event]->Items.size();
}

OrvelAction* OrvelActionEventHandler::Get(INT Index, INT Event) const
{
	// Count gives 0 for a bad kind or an absent list, so the index test fails before Lists[Event]
	// is read.
	return Index >= 0 && Index < Count(Event) ? Lists[Event]->Items[Index] : nullptr;
}

INT OrvelActionEventHandler::Run(INT Event)
{
	// By index, the count read anew at each step. (The listeners' walk
	// holds a reference on the handler while it runs.)
	for (INT Index = 0; Index < Count(Event); Index++)
		if (OrvelAction* Action = Get(Index, Event))
			Action->Execute();
	return 0;
}
