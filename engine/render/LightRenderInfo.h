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
	// The light's score against the actor being lit (light selection).
	INT Score;
};

// One light of the set an actor is drawn with: a list on the scene memory
// stack, null for an actor drawn unlit.
struct FLightSetNode
{
	FLightRenderInfo* Light = nullptr;
	FLightSetNode* Next = nullptr;
};

// The light actor's render record, made on first need and brought up to
// date with the light's render revision.
FLightRenderInfo* GetCurrentLightRenderInfo(AActor* Light);
