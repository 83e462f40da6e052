#include "ui/font/ExternalFont.h"
#include "ui/base/Visitor.h"

INT OrvelExternalFont::Load(const OrvelPath*, const char* InName, OrvelProject*)
{
	SetName(InName);
	return 1;
}

void OrvelExternalFont::Accept(OrvelVisitor& Visitor) { Visitor.VisitExternalFont(*this); }
