#pragma once
#include "core/math/Vector.h"

class AActor;

// A light actor's render record, as the light code keeps it and the render
// device reads it: the colour at full strength (R, G, B; the fourth float
// means nothing), where the light is and where it points (sunlight and
// spot lights). Made on first need from the object pool, kept current with
// the light's render revision, and given back when the light is destroyed.
struct FLightRenderInfo
{
	// The revision of a record never updated: the first use updates it.
	static constexpr BYTE NEVER_UPDATED = 255;

	FLOAT Colour[4];
	FVector Position;
	FVector Direction;
	// 25 x (LightRadius + 1); not set for sunlight.
	FLOAT Radius;
	FLOAT IntensityScale;
	// The score the light selection last gave the light.
	INT Score;
	DWORD Reserved;
	AActor* LightActor;
	BYTE Revision;
	// The light's movable flag; and whether the fixed light still reaches
	// statically lit geometry.
	UBOOL bMovable;
	UBOOL bAffectsStatic;

	// A record of no light (all zero when value-initialised).
	FLightRenderInfo() = default;
	// Stores the light, an intensity scale of 1 and the never-updated
	// revision, then updates.
	explicit FLightRenderInfo(AActor* InLight);

	// Works the colour (hue, saturation and the level's colour scales, the
	// light's brightness and animation type), the place, direction and
	// radius and the flags out of the light again, and takes its render
	// revision. A record without a light stays as it is.
	void Update();
};

// One light of the set an actor is drawn with: a list on the scene memory
// stack, null for an actor drawn unlit.
struct FLightSetNode
{
	FLightRenderInfo* Light = nullptr;
	FLightSetNode* Next = nullptr;
};

// The light actor's render record, made on first need and brought up to
// date with the light's render revision. Null without a light, or when the
// object pool cannot give the record.
FLightRenderInfo* GetCurrentLightRenderInfo(AActor* Light);

// Gives the light's record back to the object pool (the light is being
// destroyed).
void FreeLightRenderInfo(AActor* Light);
