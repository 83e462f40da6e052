/*
 * Gives images their pool and dispatches visitors to VisitImage.
 */
#include "ui/base/Image.h"
#include "ui/base/Visitor.h"
#include "platform/ImageSection.h"

ORVEL_DEFINE_POOL(OrvelImage);

void OrvelImage::Accept(OrvelVisitor& Visitor) { Visitor.VisitImage(*this); }
