#pragma once
#include "core/base/Types.h"

// What the game engine's init asks of the HUD outside the menu map: to
// build its sprite tables (InitHUDSpriteTables). The HUD installs its own
// link when it registers; until then there are no tables to build.
class FHudTablesLink
{
public:
	virtual ~FHudTablesLink() = default;
	virtual void InitSpriteTables() {}
};

// The HUD's tables as the engine reaches them; never null.
extern FHudTablesLink* HudTablesLink;
// Installs a link; null puts the do-nothing base back.
void SetHudTablesLink(FHudTablesLink* Link);
