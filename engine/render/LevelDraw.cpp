#include "engine/render/LevelDrawContext.h"
#include "engine/render/SceneNode.h"
#include "platform/ImageSection.h"

FMemStack& GetSceneMemStack()
{
	// Its chunks are on the engine heap, which a memory image restores.
	ENGINE_IMAGE_DATA static FMemStack Stack;
	return Stack;
}

void FLevelSceneNode::DrawLevel(FRenderInterface* RI)
{
	(void)RI;
}
