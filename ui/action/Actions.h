#pragma once
#include "ui/base/ClassPool.h"
#include "ui/element/SymbolHolder.h"
#include "ui/timeline/Action.h"
#include "core/base/Types.h"

class OrvelInstance;
class OrvelVisitor;

// The documents' five actions. Each one that names a symbol does nothing
// while its target resolves to none. Actions that run actions (a GotoFrame
// that lands on keyframes, a PushPage or PopPage whose pages start over)
// nest at most ORVEL_MAX_ACTION_NESTING deep (ui/base/Nesting.h): deeper
// ones are dropped, so two keyframes that jump to each other end.

// Jumps the target to a frame, its keyframes firing.
class OrvelGotoFrameAction : public OrvelAction
{
	ORVEL_POOLED_CLASS(OrvelGotoFrameAction)
public:
	void Accept(OrvelVisitor& Visitor) override;
	void Execute() override;
	INT GetKind() const override { return ORVEL_ACTION_GOTOFRAME; }

	OrvelSymbolHolder Target;
	INT Frame = 0;
};

// Stops the target. From a keyframe of the target itself it also puts the
// target's time back to that keyframe's, so that a timeline stopping
// itself halts on the keyframe and not past it.
class OrvelStopAction : public OrvelAction
{
	ORVEL_POOLED_CLASS(OrvelStopAction)
public:
	void Accept(OrvelVisitor& Visitor) override;
	void Execute() override;
	void ExecuteAtKeyframe(OrvelInstance* Instance, DWORD Time) override;
	INT GetKind() const override { return ORVEL_ACTION_STOP; }

	OrvelSymbolHolder Target;
};

// Lets the target play on.
class OrvelContinueAction : public OrvelAction
{
	ORVEL_POOLED_CLASS(OrvelContinueAction)
public:
	void Accept(OrvelVisitor& Visitor) override;
	void Execute() override;
	INT GetKind() const override { return ORVEL_ACTION_CONTINUE; }

	OrvelSymbolHolder Target;
};

// Pushes the target page on the runtime's page stack and gives it its
// first focus. A target that is no page, or a page already on the stack,
// is not pushed (a looping keyframe would grow the stack without bound).
class OrvelPushPageAction : public OrvelAction
{
	ORVEL_POOLED_CLASS(OrvelPushPageAction)
public:
	void Accept(OrvelVisitor& Visitor) override;
	void Execute() override;
	INT GetKind() const override { return ORVEL_ACTION_PUSHPAGE; }

	OrvelSymbolHolder Target;
	BYTE Exclusive = 0;
	SBYTE Layer = 0;
};

// Pops one page of the runtime's page stack: the topmost whose layer is
// at most the action's.
class OrvelPopPageAction : public OrvelAction
{
	ORVEL_POOLED_CLASS(OrvelPopPageAction)
public:
	void Accept(OrvelVisitor& Visitor) override;
	void Execute() override;
	INT GetKind() const override { return ORVEL_ACTION_POPPAGE; }

	SBYTE Layer = 0;
};
