#include "ui/timeline/Keyframe.h"
#include "ui/base/Visitor.h"
#include "ui/element/Visual.h"
#include "ui/timeline/Action.h"
#include "platform/ImageSection.h"

ORVEL_DEFINE_POOL(OrvelKeyframe);
ORVEL_DEFINE_POOL(OrvelKeyframeVector);

OrvelKeyframe::~OrvelKeyframe()
{
	delete Actions;
	delete Visual;
}

void OrvelKeyframe::Accept(OrvelVisitor& Visitor) { Visitor.VisitKeyframe(*this); }

void OrvelKeyframe::AddAction(OrvelAction* Action)
{
	if (!Actions && !(Actions = new OrvelActionVector()))
	{
		delete Action;
		return;
	}
	OrvelAppend(Actions->Items, Action);
}

void OrvelKeyframe::ReserveActions(INT Count)
{
	if (Count <= 0)
		return;
	if (!Actions && !(Actions = new OrvelActionVector()))
		return;
	Actions->Items.reserve((size_t)Count);
}

INT OrvelKeyframe::GetActionCount() const { return Actions ? (INT)Actions->Items.size() : 0; }

OrvelAction* OrvelKeyframe::GetAction(INT Index) const
{
	return Index >= 0 && Index < GetActionCount() ? Actions->Items[Index] : nullptr;
}
