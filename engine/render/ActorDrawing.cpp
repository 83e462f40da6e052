#include "engine/render/ActorDrawing.h"

TArray<FDeferredActorDraw> GDeferredActorDraws;

void RenderActor(FActorRenderInfo* Info, FLevelSceneNode* Node, FLightSetNode* Lights, FRenderInterface* RI)
{
	(void)Info;
	(void)Node;
	(void)Lights;
	(void)RI;
}
