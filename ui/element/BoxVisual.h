#pragma once
#include "ui/element/Visual.h"

// The box visuals: a box (x0, x1, y0, y1 in the holder's coordinates) in
// place of position and scale, and the kinds built on it.
class OrvelBoxVisual : public OrvelPivotVisual
{
	ORVEL_POOLED_CLASS(OrvelBoxVisual)
public:
	void Accept(OrvelVisitor& Visitor) override;
	INT GetKind() const override { return 3; }
	void Reset() override;
	void Interpolate(const OrvelKeyframePair& Pair) override;
	void CopyFrom(const OrvelVisual& Other) override;
	OrvelPoint& GetPosition(OrvelPoint& Point) const override;
	void SetPosition(const OrvelPoint& Point) override;
	bool ToLocal(OrvelPoint& Point) const override;

	OrvelBox Box = {0, 20, 0, 20};
};

// Reports kind 3 and is visited as a box visual.
class OrvelScrollBoxVisual : public OrvelBoxVisual
{
public:
	void Reset() override;
	void Interpolate(const OrvelKeyframePair& Pair) override;
	void CopyFrom(const OrvelVisual& Other) override;

	float ScrollFraction = 0.0f;
	SWORD ScrollOffset = 0;
};

class OrvelRectVisual : public OrvelBoxVisual
{
	ORVEL_POOLED_CLASS(OrvelRectVisual)
public:
	void Accept(OrvelVisitor& Visitor) override;
	INT GetKind() const override { return 5; }
	void Reset() override;
	void Interpolate(const OrvelKeyframePair& Pair) override;
	void CopyFrom(const OrvelVisual& Other) override;

	BYTE BorderWidth = 1;
	DWORD BorderColour = 0xFFFFFFFF;
};

// The shadow's alpha always follows the text's own (eased) colour.
class OrvelTextVisual : public OrvelScrollBoxVisual
{
	ORVEL_POOLED_CLASS(OrvelTextVisual)
public:
	void Accept(OrvelVisitor& Visitor) override;
	INT GetKind() const override { return 7; }
	void Reset() override;
	void Interpolate(const OrvelKeyframePair& Pair) override;
	void CopyFrom(const OrvelVisual& Other) override;

	SWORD LineHeight = 10;
	// Thousandths of the font height.
	SWORD Tracking = 0;
	// Pixels.
	float FontHeight = 10.0f;
	DWORD ShadowColour = 0xFFFFFFFF;
	SBYTE ShadowOffsetX = 0;
	SBYTE ShadowOffsetY = 0;
};
