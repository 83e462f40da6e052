/*
 * Defines the single global list behind the deferred attachment draws, placed through the
 * ENGINE_IMAGE_DATA macro.
 */
#include "engine/render/ActorDrawing.h"
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA TArray<FDeferredActorDraw> GDeferredActorDraws;

void RenderActor(FActorRenderInfo* Info, FLevelSceneNode* Node, FLightSetNode* Lights, FRenderInterface* RI)
{
	(void)Info;
	(void)Node;
	(void)Lights;
	(void)RI;
}
