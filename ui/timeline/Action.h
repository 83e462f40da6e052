#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/ClassPool.h"
#include "core/base/Types.h"

class OrvelInstance;
class OrvelVisitor;

// Kinds of actions, by the documents' names.
enum EOrvelActionKind
{
	ORVEL_ACTION_GOTOFRAME = 0,
	ORVEL_ACTION_STOP = 1,
	ORVEL_ACTION_CONTINUE = 2,
	ORVEL_ACTION_PUSHPAGE = 3,
	ORVEL_ACTION_POPPAGE = 4
};

// A small command of a document, run when a keyframe that holds it is
// reached or when an event of an instance happens (the kinds: GotoFrame,
// Stop, Continue, PushPage, PopPage).
class OrvelAction : public OrvelHeapObject
{
public:
	virtual ~OrvelAction() = default;
	virtual void Accept(OrvelVisitor& Visitor) = 0;
	virtual void Touch() {}
	virtual void Execute() = 0;
	// A keyframe that holds the action was reached while Instance was
	// posed; Time is the keyframe's start.
	virtual void ExecuteAtKeyframe(OrvelInstance* Instance, DWORD Time)
	{
		(void)Instance;
		(void)Time;
		Execute();
	}
	virtual INT GetKind() const = 0;
};

// The vector of a keyframe's actions (and of an event handler's action
// list): owned actions in order; pooled, as the documents count them.
class OrvelActionVector
{
	ORVEL_POOLED_CLASS(OrvelActionVector)
public:
	OrvelActionVector() = default;
	~OrvelActionVector();
	OrvelActionVector(const OrvelActionVector&) = delete;
	OrvelActionVector& operator=(const OrvelActionVector&) = delete;

	OrvelVector<OrvelAction*> Items;
};
