#pragma once
#include "ui/base/ClassPool.h"
#include "ui/element/Element.h"
#include "core/base/Types.h"

// A rectangle (kind RECTSHAPE), drawn by the host from its rect visual;
// the runtime keeps its two flag bits (bit 0 set at construction) and does
// nothing on draw or on any notification.
class OrvelRectShapeElement : public OrvelElement
{
	ORVEL_POOLED_CLASS(OrvelRectShapeElement)
public:
	void Accept(OrvelVisitor& Visitor) override;
	void Draw() override {}
	INT GetKind() const override { return 6; }
	// The element's copy, then the flags.
	void CopyFrom(const OrvelElement& Other) override;

	BYTE ShapeFlags = 0x01;
};

// A box (kind PLACEHOLDER) the host can find by its instance's id and
// fill; it draws nothing and hears nothing.
class OrvelPlaceholderElement : public OrvelElement
{
	ORVEL_POOLED_CLASS(OrvelPlaceholderElement)
public:
	void Accept(OrvelVisitor& Visitor) override;
	void Draw() override {}
	INT GetKind() const override { return 11; }
};
