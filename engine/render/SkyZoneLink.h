#pragma once
#include "core/containers/Array.h"
#include "core/math/Vector.h"

class AActor;

// What the level reads of a sky zone (ASkyZoneInfo) before the sky zone
// classes exist: the zone's own actor list, which the level orders into
// its sky list. The sky zone classes install their link with
// SetSkyZoneLink; until then a sky zone lists no actors.
class FSkyZoneLink
{
public:
	virtual ~FSkyZoneLink() = default;
	// The sky zone's actor list in order; null for none.
	virtual const TArray<AActor*>* GetSkyZoneActors(AActor* SkyZone)
	{
		(void)SkyZone;
		return nullptr;
	}
	// A parallax sky zone follows the viewer that sees it this frame; any
	// other sky zone ignores the call.
	virtual void UpdateParallaxView(AActor* SkyZone, const FVector& ViewOrigin)
	{
		(void)SkyZone;
		(void)ViewOrigin;
	}
};

// The link of the engine's sky zone classes: a parallax sky zone
// (AParallaxSkyZoneInfo) with its parallax flag follows the view.
class FParallaxSkyZoneLink : public FSkyZoneLink
{
public:
	void UpdateParallaxView(AActor* SkyZone, const FVector& ViewOrigin) override;
};

// Never null; the parallax link until another is installed.
extern FSkyZoneLink* SkyZoneLink;
// Installs Link (null puts the parallax link back).
void SetSkyZoneLink(FSkyZoneLink* Link);
