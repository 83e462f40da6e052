#pragma once
#include "core/base/Types.h"

// What the canvas asks of the HUD's two sprite tables (the game's HUD keeps
// them, with a switch choosing one, and has their display lists recorded
// when it builds them) before they exist. The tables install their own
// link with SetHudSpriteLink; until then every table is empty.
class FHudSpriteLink
{
public:
	virtual ~FHudSpriteLink() = default;
	// True, with the recorded list's offset in the display-list cache,
	// when the chosen table has an entry: its first entry's list.
	virtual bool GetChosenTableList(DWORD& ListOffset)
	{
		(void)ListOffset;
		return false;
	}
};

// The HUD sprite tables as the canvas reaches them; never null.
extern FHudSpriteLink* HudSpriteLink;
// Installs a link; null puts the do-nothing base back.
void SetHudSpriteLink(FHudSpriteLink* Link);
