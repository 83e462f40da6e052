#include "engine/render/SceneViewLink.h"

namespace
{
	FSceneViewLink NoViews;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the renderer that owns it.
FSceneViewLink* SceneViewLink = &NoViews;

void SetSceneViewLink(FSceneViewLink* Link)
{
	SceneViewLink = Link ? Link : &NoViews;
}

bool HasDefaultSceneViewLink()
{
	return SceneViewLink == &NoViews;
}
