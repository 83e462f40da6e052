#include "engine/render/ActorDrawing.h"
#include "platform/ImageSection.h"

// Its storage is on the engine heap, which a memory image restores.
ENGINE_IMAGE_DATA TArray<FDeferredActorDraw> GDeferredActorDraws;

void RenderActor(FActorRenderInfo* Info, FLevelSceneNode* Node, FLightSetNode* Lights, FRenderInterface* RI)
{
	(void)Info;
	(void)Node;
	(void)Lights;
	(void)RI;
}
