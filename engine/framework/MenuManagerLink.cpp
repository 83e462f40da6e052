#include "engine/framework/MenuManagerLink.h"

namespace
{
	FMenuManagerLink NoMenus;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the menu manager that owns it.
FMenuManagerLink* MenuManagerLink = &NoMenus;

void SetMenuManagerLink(FMenuManagerLink* Link)
{
	MenuManagerLink = Link ? Link : &NoMenus;
}
