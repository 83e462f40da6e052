#include "engine/render/SceneNode.h"
#include "engine/render/Terrain.h"
#include "engine/render/ZoneFilter.h"

void ATerrainInfo::Render(FLevelSceneNode* Node, FRenderInterface* RI, FZoneFilter* Filter)
{
	(void)Node;
	(void)RI;
	(void)Filter;
}

void ATerrainInfo::BuildNearPatch(FLevelSceneNode* Node)
{
	(void)Node;
}
