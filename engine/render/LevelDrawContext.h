#pragma once
#include "core/base/PoolAllocator.h"
#include "engine/render/ZoneFilter.h"

struct FActorRenderInfo;
class FLevelSceneNode;
class FRenderInterface;
class ULevel;
class UModel;

// The memory every list and volume of a level draw comes from; a draw
// marks it on entry and releases back to the mark on exit.
FMemStack& GetSceneMemStack();

// The state of one level draw, on its stack.
struct FLevelDrawContext
{
	FLevelSceneNode* SceneNode = nullptr;
	FRenderInterface* RI = nullptr;
	ULevel* Level = nullptr;
	UModel* Model = nullptr;
	FZoneFilter ZoneFilters[64];

	// Draws one listed actor, lit when its kind asks for it.
	void DrawActorLit(FActorRenderInfo* Info);
};
