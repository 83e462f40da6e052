#pragma once
#include "engine/actor/InfoActors.h"

// A sky zone that follows the view, scaled: the sky box shows a little
// parallax instead of standing still.
class AParallaxSkyZoneInfo : public ASkyZoneInfo
{
	DECLARE_CLASS(AParallaxSkyZoneInfo, ASkyZoneInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/ParallaxSkyZoneMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AParallaxSkyZoneInfo()
	{}

	// With both anchors set: Location = SkyAnchor's + (ViewLocation -
	// WorldAnchor's) * ParallaxScale, written directly (no move, no
	// events). Otherwise nothing.
	virtual void UpdateParallax(const FVector& ViewLocation);
};
