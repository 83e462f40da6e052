#pragma once
#include "engine/actor/Actor.h"

class UPrimitive;

// An actor whose collision primitive the test gives (the engine's default
// primitive comes later with the game engine).
class AShapedActor : public AActor
{
	DECLARE_CLASS(AShapedActor, AActor, UObject)
public:
	UPrimitive* Shape = nullptr;
	AShapedActor() {}
	UPrimitive* GetPrimitive(UBOOL bAlternate) override
	{
		(void)bAlternate;
		return Shape;
	}
};
