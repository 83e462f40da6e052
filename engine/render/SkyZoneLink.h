#pragma once
#include "core/containers/Array.h"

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
};

// Never null.
extern FSkyZoneLink* SkyZoneLink;
// Installs Link (null puts the do-nothing base back).
void SetSkyZoneLink(FSkyZoneLink* Link);
