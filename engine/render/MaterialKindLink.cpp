#include "engine/render/MaterialKindLink.h"

namespace
{
	FMaterialKindLink NoMaterialKinds;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the classes that answer.
FMaterialKindLink* MaterialKindLink = &NoMaterialKinds;

void SetMaterialKindLink(FMaterialKindLink* Link)
{
	MaterialKindLink = Link ? Link : &NoMaterialKinds;
}

bool HasDefaultMaterialKindLink()
{
	return MaterialKindLink == &NoMaterialKinds;
}
