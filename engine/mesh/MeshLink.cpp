#include "engine/mesh/MeshLink.h"

namespace
{
	FMeshLink NoMeshClasses;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the classes that own it.
FMeshLink* MeshLink = &NoMeshClasses;

void SetMeshLink(FMeshLink* Link)
{
	MeshLink = Link ? Link : &NoMeshClasses;
}

bool HasDefaultMeshLink()
{
	return MeshLink == &NoMeshClasses;
}
