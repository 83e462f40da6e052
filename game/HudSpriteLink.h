#pragma once
#include "core/base/Types.h"

// What the system state asks of the HUD once the display-list cache is
// back after a resume: the two HUD sprite tables keep addresses of
// recorded display lists, which move with the cache's arenas. The HUD's
// sprite tables (with RefreshHudSpriteTables) will implement this and
// install it with SetHudSpriteLink when the HUD registers; until then the
// base class has no tables and does nothing.
class FHudSpriteLink
{
public:
	virtual ~FHudSpriteLink() = default;

	// Recomputes each entry's display-list address from its stored cache
	// word.
	virtual void RefreshSpriteTables() {}
	// The start-up registers the HUD's beacon names once per full start.
	virtual void RegisterBeaconNames() {}
};

// The HUD's sprite tables as the launcher sees them; never null.
extern FHudSpriteLink* HudSpriteLink;
// Installs the HUD's link; null puts the do-nothing base back.
void SetHudSpriteLink(FHudSpriteLink* Link);
