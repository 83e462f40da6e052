#include "engine/render/LightRenderInfo.h"
#include "engine/actor/Actor.h"

FLightRenderInfo* GetCurrentLightRenderInfo(AActor* Light)
{
	(void)Light;
	return nullptr;
}
