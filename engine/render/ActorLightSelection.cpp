#include "engine/render/ActorDrawing.h"
#include "engine/render/LevelDrawContext.h"

void FLevelDrawContext::DrawActorLit(FActorRenderInfo* Info)
{
	RenderActor(Info, SceneNode, nullptr, RI);
}
