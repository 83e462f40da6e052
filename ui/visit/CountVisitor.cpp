#include "ui/visit/CountVisitor.h"
#include "ui/action/ActionEventHandler.h"
#include "ui/timeline/Keyframe.h"

void OrvelCountVisitor::VisitKeyframe(OrvelKeyframe& Keyframe)
{
	Raise(37);
	if (Keyframe.GetActionCount() > 0)
		Raise(38);
}

void OrvelCountVisitor::VisitActionEventHandler(OrvelActionEventHandler& Handler)
{
	Raise(36);
	for (INT Event = 0; Event < ORVEL_EVENT_COUNT; Event++)
		if (Handler.Count(Event) > 0)
			Raise(38);
}
