#pragma once
#include "core/base/Types.h"

// What the engine and the launcher ask of the HUD's two sprite tables (the
// game's HUD keeps them, with a switch choosing one, and has their display
// lists recorded when it builds them) before they exist. The HUD installs
// its own link with SetHudSpriteLink when it registers; until then there
// are no tables and every call does nothing.
class FHudSpriteLink
{
public:
	virtual ~FHudSpriteLink() = default;
	// The game engine's init outside the menu map builds the tables.
	virtual void InitSpriteTables() {}
	// True, with the recorded list's offset in the display-list cache,
	// when the chosen table has an entry: its first entry's list.
	virtual bool GetChosenTableList(DWORD& ListOffset)
	{
		(void)ListOffset;
		return false;
	}
	// After a resume the display-list cache is back, its arenas maybe
	// elsewhere: each entry's display-list address is recomputed from its
	// stored cache word.
	virtual void RefreshSpriteTables() {}
	// The start-up registers the HUD's beacon names once per full start.
	virtual void RegisterBeaconNames() {}
};

// The HUD sprite tables as the engine and the launcher reach them; never
// null.
extern FHudSpriteLink* HudSpriteLink;
// Installs a link; null puts the do-nothing base back.
void SetHudSpriteLink(FHudSpriteLink* Link);
