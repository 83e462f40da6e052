#include "ui/base/Image.h"
#include "ui/base/Visitor.h"

void OrvelImage::Accept(OrvelVisitor& Visitor) { Visitor.VisitImage(*this); }
