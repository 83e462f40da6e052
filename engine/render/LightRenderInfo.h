#pragma once
#include "core/math/Vector.h"

class AActor;

// A light actor's render record, as the light code keeps it and the render
// device reads it: the colour at full strength (R, G, B; the fourth float
// means nothing), where the light is and where it points (sunlight and
// spot lights).
struct FLightRenderInfo
{
	FLOAT Colour[4];
	FVector Position;
	FVector Direction;
	FLOAT Radius;
	FLOAT IntensityScale;
	DWORD Reserved;
	AActor* LightActor;
	BYTE Revision;
	UBOOL bMovable;
	UBOOL bAffectsStatic;
};
