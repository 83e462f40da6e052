#include "engine/render/LevelWeather.h"

void DrawLevelWeather(FLevelSceneNode* Node)
{
	(void)Node;
}
