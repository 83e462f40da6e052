#include "engine/framework/CanvasLink.h"

namespace
{
	FCanvasLink NoCanvas;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the canvas class.
FCanvasLink* CanvasLink = &NoCanvas;

void SetCanvasLink(FCanvasLink* Link)
{
	CanvasLink = Link ? Link : &NoCanvas;
}

bool HasDefaultCanvasLink()
{
	return CanvasLink == &NoCanvas;
}
