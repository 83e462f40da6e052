#include "engine/framework/HudSpriteLink.h"

namespace
{
	FHudSpriteLink NoHudSprites;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the sprite tables.
FHudSpriteLink* HudSpriteLink = &NoHudSprites;

void SetHudSpriteLink(FHudSpriteLink* Link)
{
	HudSpriteLink = Link ? Link : &NoHudSprites;
}
