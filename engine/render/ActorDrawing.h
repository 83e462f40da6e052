#pragma once
#include "core/base/PoolAllocator.h"
#include "core/containers/Array.h"

struct FActorRenderInfo;
struct FLightSetNode;
class AActor;
class FLevelSceneNode;
class FRenderInterface;

// Draws one actor by its draw type with the given light set (null: unlit).
void RenderActor(FActorRenderInfo* Info, FLevelSceneNode* Node, FLightSetNode* Lights, FRenderInterface* RI);

// An attachment whose drawing waits until the level draw has drawn what
// it hangs on.
struct FDeferredActorDraw
{
	FActorRenderInfo* Info = nullptr;
	FLevelSceneNode* Node = nullptr;
	FLightSetNode* Lights = nullptr;
};

// The attachments deferred in this frame; the level draw draws and empties
// the list.
extern TArray<FDeferredActorDraw> GDeferredActorDraws;

// Actor's render record, made on first need and rebuilt when the actor's
// render revision has moved on.
FActorRenderInfo* GetCurrentRenderInfo(AActor* Actor);

// The renderer's scratch memory (32 KB chunks) for the temporary arrays of
// one actor draw; users release it back to the top they found.
FMemStack& GetRenderScratchStack();
