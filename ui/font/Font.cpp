#include "ui/font/Font.h"
#include "ui/base/Visitor.h"

void OrvelFont::Accept(OrvelVisitor& Visitor) { Visitor.VisitFont(*this); }

void OrvelFont::Release()
{
	if (RefCount <= 1)
		delete this;
	else
		RefCount--;
}

void OrvelFont::SetName(const char* InName)
{
	INT Length = 0;
	if (InName)
		for (; Length < NameSize - 1 && InName[Length]; Length++)
			Name[Length] = InName[Length];
	Name[Length] = 0;
}
