#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/ClassPool.h"
#include "core/base/Types.h"

class OrvelAction;
class OrvelActionVector;
class OrvelVisitor;
class OrvelVisual;

// One keyframe of an instance: the values of the element's animatable
// properties at a frame (a visual of the element's visual kind), the curve
// that eases towards it from the keyframe before, and the actions that
// run when the timeline reaches it. Frame (signed 12 bits) and curve
// (signed 4 bits above it) share one word, as in the documents.
class OrvelKeyframe
{
	ORVEL_POOLED_CLASS(OrvelKeyframe)
public:
	// Takes ownership of the visual.
	explicit OrvelKeyframe(OrvelVisual* InVisual = nullptr) : Visual(InVisual) {}
	virtual ~OrvelKeyframe();
	OrvelKeyframe(const OrvelKeyframe&) = delete;
	OrvelKeyframe& operator=(const OrvelKeyframe&) = delete;
	virtual void Accept(OrvelVisitor& Visitor);
	virtual void Touch() {}

	INT GetFrame() const { return (INT)((SWORD)(Packed << 4) >> 4); }
	void SetFrame(INT Frame) { Packed = (_WORD)((Packed & 0xF000) | (Frame & 0x0FFF)); }
	INT GetCurve() const { return (INT)((SWORD)Packed >> 12); }
	void SetCurve(INT Curve) { Packed = (_WORD)((Packed & 0x0FFF) | ((Curve & 0xF) << 12)); }

	// Appends an action (owned), making the vector on first use.
	void AddAction(OrvelAction* Action);
	void ReserveActions(INT Count);
	INT GetActionCount() const;
	OrvelAction* GetAction(INT Index) const;

	OrvelVisual* Visual;
	// Absent until the first action.
	OrvelActionVector* Actions = nullptr;
	_WORD Packed = 0;
};

// The vector of an instance's keyframes, kept in frame order; pooled, as
// the documents count them.
class OrvelKeyframeVector
{
	ORVEL_POOLED_CLASS(OrvelKeyframeVector)
public:
	OrvelKeyframeVector() = default;
	OrvelKeyframeVector(const OrvelKeyframeVector&) = delete;
	OrvelKeyframeVector& operator=(const OrvelKeyframeVector&) = delete;

	// The keyframes stay their owner's (the instance destroys them).
	OrvelVector<OrvelKeyframe*> Items;
};
