/*
 * Hands a text style to a visitor by double dispatch.
 */
#include "ui/document/TextStyle.h"
#include "ui/base/Visitor.h"

void OrvelTextStyle::Accept(OrvelVisitor& Visitor) { Visitor.VisitTextStyle(*this); }
