#include "ui/element/SymbolHolder.h"
#include "ui/base/Visitor.h"
#include "ui/element/TimeMode.h"

OrvelSymbolHolder::OrvelSymbolHolder() : TimeMode(OrvelTimeModes::Get(ORVEL_TIME_NO_CHANGE)) {}

void OrvelSymbolHolder::Accept(OrvelVisitor& Visitor) { Visitor.VisitSymbolRef(*this); }
