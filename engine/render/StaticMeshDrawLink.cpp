#include "engine/render/StaticMeshDrawLink.h"
#include "engine/render/StaticMeshDraw.h"

// Kept out of the memory image: it points at code.
FStaticMeshDrawLink* StaticMeshDrawLink = GetStaticMeshDrawing();

void SetStaticMeshDrawLink(FStaticMeshDrawLink* Link)
{
	StaticMeshDrawLink = Link ? Link : GetStaticMeshDrawing();
}
