#include "engine/render/LevelDrawContext.h"
#include "engine/render/SceneNode.h"
#include "platform/ImageSection.h"

FMemStack& GetSceneMemStack()
{
	static ENGINE_IMAGE_DATA FMemStack Stack;
	return Stack;
}

void FLevelSceneNode::DrawLevel(FRenderInterface* RI)
{
	(void)RI;
}
