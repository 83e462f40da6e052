#include "ui/element/ShapeElements.h"
#include "ui/base/Visitor.h"
#include "ui/element/ElementKind.h"
#include "platform/ImageSection.h"

ORVEL_DEFINE_POOL(OrvelRectShapeElement);
ORVEL_DEFINE_POOL(OrvelPlaceholderElement);

void OrvelRectShapeElement::Accept(OrvelVisitor& Visitor) { Visitor.VisitRectShape(*this); }

void OrvelRectShapeElement::CopyFrom(const OrvelElement& Other)
{
	OrvelElement::CopyFrom(Other);
	if (Other.GetKind() == ORVEL_KIND_RECTSHAPE)
		ShapeFlags = static_cast<const OrvelRectShapeElement&>(Other).ShapeFlags;
}

void OrvelPlaceholderElement::Accept(OrvelVisitor& Visitor) { Visitor.VisitPlaceholder(*this); }
