#include "sound/tumsa/manager/SndManager.h"
#include "sound/tumsa/tools/SndRenderer.h"

TRenderer* g_pSndRenderer = nullptr;

SndFixed CSndManager::GetOutputLatency()
{
	return g_pSndRenderer ? g_pSndRenderer->GetOutputLatency() : 0;
}

INT CSndManager::SpatialMode = 0;

INT CSndManager::GetSpatialMode()
{
	return SpatialMode;
}

void CSndManager::SetSpatialMode(INT Mode)
{
	SpatialMode = Mode;
}
