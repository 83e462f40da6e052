/*
 * Carries out the document actions that jump, stop or resume a symbol and push or pop pages. The
 * symbol actions look at Target when they run, and the page actions go through the runtime's
 * PageStack and do nothing without a runtime. Jump, push and pop take a nesting guard first,
 * because they can set off further actions.
 */
#include "ui/action/Actions.h"
#include "ui/base/Nesting.h"
#include "ui/base/Visitor.h"
#include "ui/document/Page.h"
#include "ui/document/PageStack.h"
#include "ui/document/Runtime.h"
#include "ui/timeline/Symbol.h"
#include "platform/ImageSection.h"

ORVEL_DEFINE_POOL(OrvelGotoFrameAction);
ORVEL_DEFINE_POOL(OrvelStopAction);
ORVEL_DEFINE_POOL(OrvelContinueAction);
ORVEL_DEFINE_POOL(OrvelPushPageAction);
ORVEL_DEFINE_POOL(OrvelPopPageAction);

void OrvelGotoFrameAction::Accept(OrvelVisitor& Visitor) { Visitor.VisitGotoFrameAction(*this); }

void OrvelGotoFrameAction::Execute()
{
	// Held until the method returns, so actions fired by SetTime count as nested in this one.
	// Frame 3 with a FrameLength of 40 lands on time 120.
	OrvelNestingGuard Guard(ORVEL_WALK_ACTIONS);
	if (!Guard.Entered() || !Target.Symbol)
		return;
	// Frames below 0 wrap as the console's unsigned product does.
	Target.Symbol->SetTime((DWORD)Frame * (DWORD)Target.Symbol->FrameLength, true);
}

void OrvelStopAction::Accept(OrvelVisitor& Visitor) { Visitor.VisitStopAction(*this); }

void OrvelStopAction::Execute()
{
	if (Target.Symbol)
		Target.Symbol->SetPlaying(false);
}

void OrvelStopAction::ExecuteAtKeyframe(OrvelInstance* Instance, DWORD Time)
{
	OrvelSymbol* Stopped = Target.Symbol;
	if (!Stopped)
		return;
	Stopped->SetPlaying(false);
	// An instance found in the stopped symbol means that the keyframe is on its own timeline, so
	// its time goes back to Time. For a keyframe of another symbol the target halts where it is.
	if (Stopped->IndexOfInstance(Instance) >= 0)
		Stopped->SetTime(Time, false);
}

void OrvelContinueAction::Accept(OrvelVisitor& Visitor) { Visitor.VisitContinueAction(*this); }

void OrvelContinueAction::Execute()
{
	if (Target.Symbol)
		Target.Symbol->SetPlaying(true);
}

void OrvelPushPageAction::Accept(OrvelVisitor& Visitor) { Visitor.VisitPushPageAction(*this); }

void OrvelPushPageAction::Execute()
{
	// A pushed page starts from time 0, its first keyframe firing.
	OrvelNestingGuard Guard(ORVEL_WALK_ACTIONS);
	OrvelRuntime* Runtime = GetRuntime();
	// The cast gives null for an unresolved target as well as for a symbol that is no page, so one
	// test below covers both.
	OrvelPage* Page = dynamic_cast<OrvelPage*>(Target.Symbol);
	if (!Guard.Entered() || !Runtime || !Page || Runtime->PageStack.Holds(Page))
		return;
	Runtime->PageStack.PushPage(Page, Exclusive != 0, Layer);
	// A page already on the stack has returned above, so its current focus is left alone.
	Page->ResetFocus();
}

void OrvelPopPageAction::Accept(OrvelVisitor& Visitor) { Visitor.VisitPopPageAction(*this); }

void OrvelPopPageAction::Execute()
{
	// Revealed pages go back to time 0, their first keyframes firing.
	OrvelNestingGuard Guard(ORVEL_WALK_ACTIONS);
	OrvelRuntime* Runtime = GetRuntime();
	if (Guard.Entered() && Runtime)
		Runtime->PageStack.PopPage(false, Layer);
}
