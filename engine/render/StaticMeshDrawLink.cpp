#include "engine/render/StaticMeshDrawLink.h"

namespace
{
	FStaticMeshDrawLink NoStaticMeshDrawing;
}

// Kept out of the memory image: it points at code and is installed again
// by the drawing that owns it.
FStaticMeshDrawLink* StaticMeshDrawLink = &NoStaticMeshDrawing;

void SetStaticMeshDrawLink(FStaticMeshDrawLink* Link)
{
	StaticMeshDrawLink = Link ? Link : &NoStaticMeshDrawing;
}
