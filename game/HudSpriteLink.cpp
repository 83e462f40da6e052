#include "game/HudSpriteLink.h"

namespace
{
	FHudSpriteLink NoHudSprites;
}

// Kept out of the memory image (it points at code).
FHudSpriteLink* HudSpriteLink = &NoHudSprites;

void SetHudSpriteLink(FHudSpriteLink* Link)
{
	HudSpriteLink = Link ? Link : &NoHudSprites;
}
