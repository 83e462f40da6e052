#include "engine/render/LevelDrawContext.h"
#include "engine/render/SceneNode.h"

FMemStack& GetSceneMemStack()
{
	static FMemStack Stack;
	return Stack;
}

void FLevelSceneNode::DrawLevel(FRenderInterface* RI)
{
	(void)RI;
}
