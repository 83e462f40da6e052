#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/ClassPool.h"
#include "ui/base/Geometry.h"
#include "ui/timeline/EasingTable.h"
#include "core/base/Types.h"

class OrvelVisitor;

// Visuals: the animatable properties of an element, which keyframes hold
// and posing interpolates. Every kind is a class of its own that adds
// fields to its base; the constructor and Reset give each field its
// default. Interpolate and CopyFrom take visuals of their own class (the
// element and the instance check that the kinds agree), base fields first.
//
//   OrvelVisual            colour (ARGB, alpha in the top byte)
//   OrvelPivotVisual    0  rotation (degrees) about a pivot
//   OrvelPlacedVisual   1  position
//   OrvelTransformVisual 2 scale
//   OrvelBoxVisual      3  box in place of position and scale (BoxVisual.h,
//                          with the scroll-box, rect and text visuals; the
//                          image visual is ImageElement.h's)
//
// Values eased into integer fields truncate and saturate (ui/base/
// Saturate.h).
class OrvelVisual : public OrvelHeapObject
{
public:
	virtual ~OrvelVisual() = default;
	virtual void Accept(OrvelVisitor& Visitor);
	virtual void Touch() {}
	virtual INT GetKind() const = 0;
	virtual void Reset();
	virtual INT ReservedQuery() const { return 0; }
	virtual void Interpolate(const OrvelKeyframePair& Pair);
	virtual void CopyFrom(const OrvelVisual& Other);
	// The position of placed visuals, (x0, y0) of box visuals.
	virtual OrvelPoint& GetPosition(OrvelPoint& Point) const = 0;
	// A box moves whole, keeping its width and height.
	virtual void SetPosition(const OrvelPoint& Point) = 0;
	// Turns a point of the holder's coordinates into the element's own,
	// undoing the draw transform (position, rotation about the pivot,
	// scale) in reverse order. False when the point has no place there (a
	// scale of 0, a rotation or scale that is not finite): such an element
	// is hit nowhere.
	virtual bool ToLocal(OrvelPoint& Point) const = 0;

	DWORD Colour = 0xFFFFFFFF;
};

// Whether two visuals are there and of one kind, as posing and copying
// need them.
bool OrvelSameVisualKind(const OrvelVisual* A, const OrvelVisual* B);
// A colour eased byte by byte.
DWORD OrvelEaseColour(const OrvelKeyframePair& Pair, DWORD From, DWORD To);
// The pair's keyframe visuals as the class whose Interpolate runs.
template<class T> const T& OrvelPairFrom(const OrvelKeyframePair& Pair) { return static_cast<const T&>(*Pair.From); }
template<class T> const T& OrvelPairTo(const OrvelKeyframePair& Pair) { return static_cast<const T&>(*Pair.To); }

class OrvelPivotVisual : public OrvelVisual
{
public:
	void Accept(OrvelVisitor& Visitor) override;
	INT GetKind() const override { return 0; }
	void Reset() override;
	void Interpolate(const OrvelKeyframePair& Pair) override;
	void CopyFrom(const OrvelVisual& Other) override;
	// The rotation step, skipped when the rotation is exactly 0.
	bool ToLocal(OrvelPoint& Point) const override;

	float Rotation = 0.0f;
	OrvelPoint Pivot;
};

class OrvelPlacedVisual : public OrvelPivotVisual
{
public:
	void Accept(OrvelVisitor& Visitor) override;
	INT GetKind() const override { return 1; }
	void Reset() override;
	void Interpolate(const OrvelKeyframePair& Pair) override;
	void CopyFrom(const OrvelVisual& Other) override;
	OrvelPoint& GetPosition(OrvelPoint& Point) const override;
	void SetPosition(const OrvelPoint& Point) override;
	bool ToLocal(OrvelPoint& Point) const override;

	OrvelPoint Position;
};

class OrvelTransformVisual : public OrvelPlacedVisual
{
	ORVEL_POOLED_CLASS(OrvelTransformVisual)
public:
	void Accept(OrvelVisitor& Visitor) override;
	INT GetKind() const override { return 2; }
	void Reset() override;
	void Interpolate(const OrvelKeyframePair& Pair) override;
	void CopyFrom(const OrvelVisual& Other) override;
	bool ToLocal(OrvelPoint& Point) const override;

	float ScaleX = 1.0f;
	float ScaleY = 1.0f;
};
